#include "tools/browser/page.h"

#include <utility>

namespace lumo::browser {
namespace {

constexpr uint16_t kEmbedded = 1;

}  // namespace

Page::Page(Browser& browser, PageOptions options)
    : browser_(browser),
      options_(std::move(options)),
      npp_(browser.host().OpenInstance()),
      engine_(browser.host(), npp_, options_.url,
              {.log = [this](const std::string& line) { Log(line); },
               .uncaught = [this](const std::string& error) { LogUncaught(error); },
               .close = [this] { Close(); }}) {
  browser_.host().SetWindowObject(npp_, engine_.window());
  browser_.host().SetOrigin(npp_, options_.origin);
  if (const ScriptOutcome outcome = Run(options_.prologue); outcome.threw)
    LogUncaught(outcome.text);

  char mimeType[] = "application/lumo-deployment-toolkit";
  startError_ = browser_.plugin().newp(mimeType, npp_, kEmbedded, 0, nullptr, nullptr, nullptr);
  if (open_ && startError_ == NPERR_NO_ERROR) PublishElement();
}

Page::~Page() {
  Close();
  browser_.host().CheckLeftovers(npp_);
}

bool Page::RunUntil(std::string_view script) {
  return browser_.RunUntil([&] { return Run(script).text == "true"; });
}

void Page::Close() {
  if (!std::exchange(open_, false)) return;
  // A test may have ended the instance itself.
  if (startError_ == NPERR_NO_ERROR && !browser_.host().HasEnded(npp_)) {
    browser_.plugin().destroy(npp_, nullptr);
  }
  browser_.host().CloseInstance(npp_, [&] { engine_.DropReferences(); });
}

void Page::Log(const std::string& line) {
  console_.push_back(line);
  if (options_.echo) options_.echo(line);
}

void Page::LogUncaught(const std::string& error) {
  hasUncaughtError_ = true;
  Log("Uncaught " + error);
}

void Page::PublishElement() {
  NPObject* object = nullptr;
  browser_.plugin().getvalue(npp_, NPPVpluginScriptableNPObject, &object);
  if (!object) return;

  const NPNetscapeFuncs& functions = browser_.host().functions();
  NPVariant element{NPVariantType::kObject, {.objectValue = object}};
  functions.setproperty(npp_, engine_.window(), functions.getstringidentifier("element"), &element);
  functions.releasevariantvalue(&element);
}

}  // namespace lumo::browser
