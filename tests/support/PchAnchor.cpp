// Gives the test framework's precompiled headers a target of their own.
