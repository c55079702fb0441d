#pragma once

namespace lumo {

// Makes the machine trust the build's test root, for signed programs and for HTTPS alike. Throws
// when that fails, and on any machine but a throwaway one of scripts/in-wine.
void TrustTestRoot();

}  // namespace lumo
