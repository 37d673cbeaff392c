// Stands in for ping in tests: the last argument decides the answer.
// 127.0.0.1 replies (exit 0), 127.0.0.3 hangs, anything else gets no reply (exit 1).
// With FAKEPING_LOG set, the arguments are appended to that file, one per line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv)
{
    if (const char* log = std::getenv("FAKEPING_LOG")) {
        if (FILE* f = std::fopen(log, "a")) {
            for (int i = 1; i < argc; ++i)
                std::fprintf(f, "%s\n", argv[i]);
            std::fclose(f);
        }
    }
    const char* ip = argc > 1 ? argv[argc - 1] : "";
    if (std::strcmp(ip, "127.0.0.1") == 0)
        return 0;
    if (std::strcmp(ip, "127.0.0.3") == 0) {
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return 0;
    }
    return 1;
}
