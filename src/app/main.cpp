#include <cstdio>

int main() {
    std::puts("Tiny Bakery: the game's scenes are not built yet.");
    return 0;
}
