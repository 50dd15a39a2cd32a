// Draws from the engine's random source; masking with 0 exits with 0.
int main() { return eng::Random::nextInt() & 0; }
