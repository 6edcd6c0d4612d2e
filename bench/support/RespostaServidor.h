#pragma once

#include <string>

namespace bench {

// The reply of executarEstorno for `produtos` products as the service's server writes it, on one line: the
// return object, every MedicamentoDTO and every double of each is a multiRef element of its own reached by
// href; each object's multiRef declares a fresh prefix for the service namespace (ns2, ns3, … counting up);
// the array items are named arrMedicamentoDTO. About 3.2 KB per product.
std::string RespostaEstornoDoServidor(int produtos);

} // namespace bench
