// SHA-256 (FIPS 180-4) of a byte string: pure, for marks that must not
// collide by search.
#pragma once

#include <array>
#include <cstdint>
#include <string>

std::array<std::uint8_t, 32> sha256(const std::string& bytes);
