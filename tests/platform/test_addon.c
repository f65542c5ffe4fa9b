/* A minimal add-on for the loader tests. */
long zw_test_add(long a, long b) { return a + b; }
