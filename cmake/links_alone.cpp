// Linked with every object of one library and only what that library links
// (revovi_library): the program is never run, its link is the check.
int main() { return 0; }
