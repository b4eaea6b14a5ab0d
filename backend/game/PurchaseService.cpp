/*
 * Checks a signed store receipt and grants the product it names. redeem first calls verify, which
 * parses the text and tests signature and time without touching the database, and then looks up
 * the product. The transaction claims the transaction id before it adds keys or gems, which keeps
 * a receipt from paying twice.
 */
#include "backend/game/PurchaseService.h"

#include "backend/content/ServerSecrets.h"
#include "backend/game/AccountLedger.h"
#include "backend/game/Crypto.h"
#include "backend/store/PurchaseTables.h"
#include "platform/core/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace sl::backend {
namespace {

// One text for every failed check, so the answer does not tell which one it was; a wrong signature
// is also logged.
Outcome unverified() {
    return {codes::refused, "The purchase receipt could not be verified."};
}

}  // namespace

// The line breaks keep the fields apart: product "a1" with transaction "2" signs a different text
// than product "a" with transaction "12".
std::string PurchaseService::signatureFor(std::string_view secret, const Receipt& r) {
    return hmacSha256Hex(secret,
                         fmt::format("{}\n{}\n{}", r.productId, r.transactionId, r.purchaseTime));
}

std::optional<Receipt> parseReceipt(std::string_view receiptData) {
    // With exceptions switched off, malformed JSON comes back as a discarded value, which the next
    // line turns into nullopt.
    nlohmann::json j = nlohmann::json::parse(receiptData, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    Receipt r;
    // Copies one field into the receipt and reports whether it is usable, so the condition below
    // fills r while it checks.
    auto text = [&](const char* name, std::string& out) {
        auto it = j.find(name);
        if (it == j.end() || !it->is_string()) return false;
        out = it->get<std::string>();
        return !out.empty() && out.size() <= 256;
    };
    auto time = j.find("purchase_time");
    if (!text("product_id", r.productId) || !text("transaction_id", r.transactionId) ||
        !text("signature", r.signature) || time == j.end() || !time->is_number_integer())
        return std::nullopt;
    r.purchaseTime = time->get<std::int64_t>();
    return r;
}

std::variant<Receipt, Outcome> PurchaseService::verify(std::string_view receiptData) {
    std::optional<Receipt> parsed = parseReceipt(receiptData);
    if (!parsed) return unverified();
    Receipt& r = *parsed;
    auto settings = ctx_.data.settings();
    // An empty answer from secretProblem means the secret is usable. This comes before the
    // comparison, so no receipt is accepted on the strength of an unsuitable secret.
    if (!secretProblem("", settings->receiptSecret).empty()) return unverified();
    if (!constantTimeEquals(r.signature, signatureFor(settings->receiptSecret, r))) {
        logWarning("A purchase receipt with a wrong signature was refused");
        return unverified();
    }
    // Allows for a store clock that runs ahead: at time 1000 with a skew of 300, a purchase time
    // of 1300 passes and 1301 is refused.
    if (r.purchaseTime > ctx_.clock() + settings->receiptClockSkewSeconds) return unverified();
    return r;
}

Result<Outcome> PurchaseService::redeem(const std::string& userId, std::string_view receiptData) {
    auto verified = verify(receiptData);
    if (auto* refusal = std::get_if<Outcome>(&verified)) return *refusal;
    const Receipt& receipt = std::get<Receipt>(verified);
    auto config = ctx_.data.config();
    auto product = config->products.find(receipt.productId);
    if (product == config->products.end())
        return Outcome{codes::refused, "This product is not sold."};
    const ProductGrant grant = product->second;
    const std::int64_t now = ctx_.clock();
    Outcome outcome;
    Status s = ctx_.db.transact([&](SqlSession& session) -> Status {
        auto account = openAccount(session, userId, now, *config);
        if (!account) return Error{account.error()};
        if (!*account) return Error{"account " + userId + " is missing"};
        AccountRecord& acc = **account;
        // Must come before the balances change: a transaction id that was claimed earlier leaves
        // through the branch below without a grant.
        auto fresh = ReceiptTable::claim(session, receipt.transactionId, userId, receipt.productId,
                                         receipt.purchaseTime, now);
        if (!fresh) return Error{fresh.error()};
        if (!*fresh) {
            // The account it was granted to is told "done" again: its first answer may have
            // been lost, and the game confirms the store purchase only on "200".
            auto owner = ReceiptTable::owner(session, receipt.transactionId);
            if (!owner) return Error{owner.error()};
            outcome = *owner == userId
                          ? Outcome{codes::done, "This purchase was already granted."}
                          : Outcome{codes::refused, "This purchase was already processed."};
            return AccountTable::update(session, acc);
        }
        const std::string detail = receipt.productId + " " + receipt.transactionId;
        // Keys and gems get a ledger row each, written after the balance has changed. A product
        // that grants none of one kind adds no row for it.
        acc.keys += grant.keys;
        if (grant.keys > 0)
            if (auto st = recordChange(session, acc, "key", "purchase", detail, grant.keys, now);
                !st)
                return st;
        acc.gems += grant.diamonds;
        if (grant.diamonds > 0)
            if (auto st =
                    recordChange(session, acc, "gem", "purchase", detail, grant.diamonds, now);
                !st)
                return st;
        acc.isPayUser = true;
        outcome = {codes::done, "Thank you for your purchase."};
        return AccountTable::update(session, acc);
    });
    if (!s) return Error{s.error()};
    return outcome;
}

}  // namespace sl::backend
