// Replays a fuzz target without libFuzzer: every file of its seed corpus, then a fixed number of
// mutations of those seeds drawn from a fixed seed, so that the run is the same on every machine.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> readCorpus(const std::filesystem::path& dir)
{
    std::vector<Bytes> seeds;
    if (std::filesystem::is_directory(dir)) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    if (seeds.empty())
        seeds.emplace_back();
    return seeds;
}

Bytes mutate(Bytes data, std::mt19937& rng)
{
    std::uniform_int_distribution<int> kind(0, 5);
    int steps = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        size_t n = data.size();
        switch (kind(rng)) {
        case 0: // flip a bit
            if (n) data[rng() % n] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1: // set a byte to an edge value
            if (n) {
                static const uint8_t edges[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
                data[rng() % n] = edges[rng() % sizeof edges];
            }
            break;
        case 2: // random byte
            if (n) data[rng() % n] = static_cast<uint8_t>(rng());
            break;
        case 3: // insert bytes
            data.insert(data.begin() + (n ? rng() % (n + 1) : 0), 1 + rng() % 8, static_cast<uint8_t>(rng()));
            break;
        case 4: // truncate
            if (n) data.resize(rng() % n);
            break;
        case 5: // duplicate a chunk
            if (n) {
                size_t from = rng() % n, len = 1 + rng() % std::min<size_t>(n - from, 64);
                Bytes chunk(data.begin() + from, data.begin() + from + len);
                data.insert(data.begin() + rng() % (n + 1), chunk.begin(), chunk.end());
            }
            break;
        }
    }
    return data;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [MUTATIONS]\n", argv[0]);
        return 2;
    }
    auto seeds = readCorpus(argv[1]);
    long mutations = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1000;
    for (const auto& seed : seeds)
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
    std::mt19937 rng(20261212);
    for (long i = 0; i < mutations; ++i) {
        Bytes input = mutate(seeds[rng() % seeds.size()], rng);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%zu seeds and %ld mutations replayed\n", seeds.size(), mutations);
    return 0;
}
