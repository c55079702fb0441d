// Where a download gets its listener from.
#pragma once

#include "installer/download_listener.h"

namespace lumo {

class UIToolkit {
 public:
  // The process's one toolkit. Any thread may ask.
  static UIToolkit& getInstance();
  // Has an effect only before the first getInstance.
  static void useTestToolkit(bool use);

  // The same listener every time. Any thread may ask.
  virtual DownloadListener& getDownloadListener() = 0;

 protected:
  ~UIToolkit() = default;
};

}  // namespace lumo
