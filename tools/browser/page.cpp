#include "tools/browser/page.h"

#include <utility>

namespace lumo::browser {
namespace {

constexpr uint16_t kEmbedded = 1;

}  // namespace

Page::Page(Browser& browser, PageOptions options)
    : browser_(browser),
      options_(std::move(options)),
      key_(browser.host().OpenInstance()),
      npp_(browser.host().HandleOf(key_)),
      engine_(browser.host(), key_, options_.url,
              {.log = [this](const std::string& line) { Log(line); },
               .uncaught = [this](const std::string& error) { LogUncaught(error); },
               .close = [this] { RequestClose(); }}) {
  browser_.host().SetWindowObject(key_, engine_.window());
  browser_.host().SetOrigin(key_, options_.origin);
  if (const ScriptOutcome outcome = Run(options_.prologue); outcome.threw)
    LogUncaught(outcome.text);

  char mimeType[] = "application/lumo-deployment-toolkit";
  startError_ = browser_.plugin().newp(mimeType, npp_, kEmbedded, 0, nullptr, nullptr, nullptr);
  if (open_ && startError_ == NPERR_NO_ERROR) PublishElement();
}

Page::~Page() {
  Close();
  browser_.host().CheckLeftovers(key_);
}

bool Page::RunUntil(std::string_view script) {
  return browser_.RunUntil([&] { return Run(script).text == "true"; });
}

void Page::Close() {
  if (!std::exchange(open_, false)) return;
  // A test may have ended the instance itself.
  if (startError_ == NPERR_NO_ERROR && !browser_.host().HasEnded(key_)) {
    browser_.plugin().destroy(npp_, nullptr);
  }
  browser_.host().CloseInstance(key_, [&] { engine_.DropReferences(); });
}

// As browsers do, this puts off a close that the page asks for as the plug-in ends its element.
void Page::RequestClose() {
  browser_.host().WhenNotDestroying(key_, [this] { Close(); });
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
