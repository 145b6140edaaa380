// Compiled only so that its library builds a precompiled header that other libraries reuse.
int orviaPchAnchor() { return 0; }
