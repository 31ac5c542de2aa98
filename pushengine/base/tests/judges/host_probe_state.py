"""State a module of a judge's own holds: a second run that saw it would count two."""

runs = 0
