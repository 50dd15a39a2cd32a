// The engine's clock may ask the system.
#include <ctime>
double wall() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(::time(nullptr)) + now.tv_nsec * 1e-9;
}
