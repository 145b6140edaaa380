// Compiled only so that its program builds a precompiled header that other programs reuse.
int main() { return 0; }
