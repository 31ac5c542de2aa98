"""A fake of the push engine's local XML IPC server, written from its protocol text alone."""
