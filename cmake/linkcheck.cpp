// The link probe of one game folder (CMakeLists.txt): it takes every object of the folder's library
// and only the libraries below it, so a call into a folder above leaves a symbol undefined and the
// probe fails to link.
int main() { return 0; }
