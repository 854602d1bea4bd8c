#ifndef FUZZ_FUZZENV_H
#define FUZZ_FUZZENV_H
//------------------------------------------------------------------------------
//  The shared start of the fuzz targets: the game's headless start-up,
//  made once per fuzzing process, with the shipped data, a folder of its
//  own for "levels:" (holding the shipped terrains) and "save:", the
//  archive file server as in the game, and a quiet log. A level is running
//  when a target first asks for the application server, so every input
//  is loaded over a running game, as a player's would be.
//------------------------------------------------------------------------------
#include <cstddef>
#include <cstdint>
#include <string>

class ScholixServer;

namespace fuzz {

ScholixServer* App();
// The process's folder, removed when the process ends.
const std::string& Dir();
void WriteFile(const std::string& path, const uint8_t* data, size_t size);

} // namespace fuzz

#endif
