// setup.exe's entry: the setup program on real windows.
int main() { return 0; }
