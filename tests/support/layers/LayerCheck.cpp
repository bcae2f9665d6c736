// The program a physics folder without tests is linked into, with the folders beneath it:
// it does nothing, but it cannot be built while the folder calls a folder above it.
int main() { return 0; }
