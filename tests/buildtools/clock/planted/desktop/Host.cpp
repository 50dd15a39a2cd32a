/*
 * Reads the system time directly, then masks it to exit with 0.
 */
#include <ctime>
int main() { return static_cast<int>(time(nullptr) & 0); }
