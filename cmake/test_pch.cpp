// The program that compiles GoogleTest's and GoogleMock's headers once for every test
// program (vorn_use_test_pch); it has no tests of its own.
