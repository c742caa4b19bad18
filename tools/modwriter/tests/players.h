#pragma once
// Both module players the tests trust: libxmp, which the program plays with,
// and libopenmpt as an independent second opinion.

#include <xmp.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <libopenmpt/libopenmpt.hpp>

namespace composer_test {

using Bytes = std::vector<std::uint8_t>;

// A libxmp context with a module loaded from memory; `status` is 0 on success.
struct XmpModule {
  xmp_context context = xmp_create_context();
  int status = -1;
  explicit XmpModule(const Bytes& bytes) {
    status = xmp_load_module_from_memory(context, bytes.data(), static_cast<long>(bytes.size()));
  }
  ~XmpModule() {
    if (status == 0) xmp_release_module(context);
    xmp_free_context(context);
  }
  XmpModule(const XmpModule&) = delete;
  XmpModule& operator=(const XmpModule&) = delete;
  const xmp_module& module() {
    xmp_module_info info{};
    xmp_get_module_info(context, &info);
    return *info.mod;
  }
};

// Loads with libopenmpt; what it logs goes to `log`, which outlives the module.
struct OpenMptModule {
  std::ostringstream log;
  std::unique_ptr<openmpt::module> module;
  explicit OpenMptModule(const Bytes& bytes) : module(std::make_unique<openmpt::module>(bytes, log)) {}
  std::string warnings() const { return module->get_metadata("warnings"); }
};

}  // namespace composer_test
