#pragma once

#include <filesystem>
#include <string>

// A content folder for one test: the small base set, with the files of a
// broken case (if any) laid over it, in a fresh temporary folder.
std::filesystem::path AssembleContentFixture(const std::string& sCase);
