// An owning handle for a counted object in tests: the handle drops its reference when it
// goes out of scope, so a failed assertion leaks nothing the sanitizers would report.
#pragma once

#include <memory>

namespace ZO {

struct ReleaseReference {
  template <class T>
  void operator()(T* object) const {
    object->Release();
  }
};

template <class T>
using Counted = std::unique_ptr<T, ReleaseReference>;

}  // namespace ZO
