// Each line below but this one calls the system clock or random source directly.
int a = rand();
void b() { srand(1); }
long c = std::time(nullptr);
long d = ::time(nullptr);
auto e = std::chrono::system_clock::now();
std::random_device f;
std::mt19937 g(1);
int h(timespec* t) { return clock_gettime(CLOCK_REALTIME, t); }
int i(timeval* tv) { return gettimeofday(tv, nullptr); }
tm* j(time_t* t) { return localtime(t); }
unsigned k = arc4random();
/* a comment ends */ int l = rand();
const char* m = "http://example"; int n = rand();
