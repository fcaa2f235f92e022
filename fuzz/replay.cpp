// Runs the fuzz target once on each input file named, with the same checks, where no libFuzzer is at
// hand (a build with g++, such as the arm64 cross build): replay.cpp stands in for libFuzzer's main.
//   fuzz_entries FILE...

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "fuzz_entries: cannot read %s\n", argv[i]);
            return 1;
        }
        const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(file), {}};
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("fuzz_entries: %d inputs replayed, every check held\n", argc - 1);
    return 0;
}
