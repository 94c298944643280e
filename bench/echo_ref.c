/* The reference for the key latency: a bare poll()-based echo program. Every
 * byte read from standard input is written straight back to standard output.
 * When standard input is a terminal it is put in raw mode first. */
#include <poll.h>
#include <termios.h>
#include <unistd.h>

int main(void) {
    struct termios t;
    if (tcgetattr(0, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(0, TCSANOW, &t);
    }
    char buf[256];
    struct pollfd p = {.fd = 0, .events = POLLIN};
    for (;;) {
        if (poll(&p, 1, -1) < 0) continue;
        ssize_t n = read(0, buf, sizeof buf);
        if (n <= 0) return 0;
        if (write(1, buf, (size_t)n) < 0) return 0;
    }
}
