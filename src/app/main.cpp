#include <cstdio>

int main() {
    std::puts("drivingschool: nothing to run yet");
    return 0;
}
