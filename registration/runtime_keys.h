// What the runtimes' own keys say, whether or not their files are there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/registry.h"

namespace lumo {

std::optional<std::wstring> GetCurrentLreVersion();

enum class LreKind { kRuntime, kDevelopmentKit };

// Without a trailing backslash, which is taken off the stored value too.
std::optional<std::wstring> GetLreHome(const std::wstring& version, LreKind kind,
                                       size_t capacity = RegKey::kTextCapacity);

std::optional<std::wstring> GetCurrentLreHome();

// In text order, in which 1.6.0_9 counts too.
bool HasRuntimeKeyAtLeast1_6_0_10();

// Whether a >= b, on as many parts as both have.
bool IsVersionArrayAtLeast(std::span<const uint32_t> a, std::span<const uint32_t> b);

}  // namespace lumo
