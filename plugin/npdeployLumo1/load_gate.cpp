#include "plugin/npdeployLumo1/load_gate.h"

#include "common/build_settings.h"
#include "common/product.h"
#include "common/registry_names.h"
#include "platform/encoding.h"
#include "platform/scope_exit.h"
#include "platform/text.h"
#include "plugin/npdeployLumo1/browser_functions.h"
#include "runtime/clock.h"
#include "runtime/control_panel.h"
#include "runtime/deployment_properties.h"
#include "runtime/expiration.h"
#include "runtime/expiration_dialog.h"
#include "runtime/update_checker.h"

namespace lumo {
namespace {

using enum ExpirationDecision;

// A page inside NPP_New. The dialog dispatches the browser's messages, so others may start within
// it, and any of them may be closed. The browser may then give the closed one's handle to another.
struct WaitingPage {
  NPP npp;  // null once it is closed
  InstanceId instance;
  WaitingPage* outer;
};
WaitingPage* g_innermostWaitingPage = nullptr;

int64_t Now() {
  return CurrentTimeMillis() / 1000;
}

// When the pending store has no decision, what it does have stays unless the user's replaces it.
StoredDecision ReadStoredDecision() {
  std::wstring decision;
  std::wstring suppression;
  std::wstring timestamp;
  for (const auto read : {ReadPendingProperty, ReadDeploymentProperty}) {
    decision = read(GetExpirationDecisionName()).value_or(decision);
    suppression = read(GetExpirationSuppressionName()).value_or(suppression);
    timestamp = read(GetExpirationTimestampName()).value_or(timestamp);
    if (ParseDecision(decision) != kNone) break;
  }
  return {ParseDecision(decision), suppression == L"true", ParseSeconds(timestamp)};
}

bool Holds(const StoredDecision& stored) {
  if (stored.decision == kNone) return false;
  if (stored.NeverLapses()) return true;
  const auto ttl = ReadDeploymentProperty(GetExpirationTtlName());
  return !HasLapsed(stored, ttl ? std::optional(ParseSeconds(*ttl)) : std::nullopt, Now());
}

bool IsBuildExpired() {
  return ReadDeploymentProperty(L"deployment.expired.version") == kPluginVersion ||
         IsPastDate(kExpiryDate, Now());
}

void StoreProperty(const std::wstring& name, const std::wstring& value) {
  if (!WriteUserPropertyViaControlPanel(name, value)) WritePendingProperty(name, value);
}

ExpirationDecision AskAndStore() {
  const ExpirationDialogResult answer = ShowExpirationDialog();
  if (answer.stored == 0) {
    StoreProperty(GetExpirationDecisionName(), DecisionText(answer.decision));
    StoreProperty(GetExpirationTimestampName(), Format(L"%llu", static_cast<uint64_t>(Now())));
    StoreProperty(GetExpirationSuppressionName(), answer.suppress == 1 ? L"true" : L"false");
  }
  return answer.decision;
}

bool AskOnBehalfOf(NPP npp) {
  WaitingPage page{npp, CurrentInstance(npp), g_innermostWaitingPage};
  g_innermostWaitingPage = &page;
  const ScopeExit stopWaiting([&] { g_innermostWaitingPage = page.outer; });

  const ExpirationDecision decision = AskAndStore();
  if (decision != kUpdate) return page.npp && decision != kBlock;

  if (!StartUpdateChecker() && page.npp) {
    NPN_GetURL(page.npp, ToNarrow(DownloadRedirectUrl(), Encoding::kUtf8).c_str(), "_self");
  }
  return false;
}

}  // namespace

bool IsLoadAllowed() {
  const StoredDecision stored = ReadStoredDecision();
  if (ReadDeploymentProperty(kWebLumoEnabled) == L"false") return false;
  return !(Holds(stored) && stored.decision == kBlock);
}

bool IsExpirationCheckEnabled() {
  return !HasDeploymentRuleSet() &&
         ReadDeploymentProperty(L"deployment.expiration.check.enabled") != L"false";
}

bool CheckExpirationOnNewInstance(NPP npp) {
  if (!IsExpirationCheckEnabled()) return true;
  const StoredDecision stored = ReadStoredDecision();
  if (!Holds(stored) && IsBuildExpired()) return AskOnBehalfOf(npp);

  // Even a lapsed "block" stands until there is a reason to ask again.
  return stored.decision != kBlock;
}

void AbandonNewInstance(InstanceId instance) {
  for (WaitingPage* page = g_innermostWaitingPage; page; page = page->outer) {
    if (page->instance == instance) page->npp = nullptr;
  }
}

}  // namespace lumo
