#pragma once
// The sandbox store's buy sheet, drawn over the game: the product, its price and the words
// "Sandbox purchase: no money is taken", with Buy and Cancel.
#include "platform/services/SandboxStore.h"

namespace sl {

class Node;

class DrawnPurchaseSheet final : public PurchaseSheet {
  public:
    explicit DrawnPurchaseSheet(Engine& engine) : engine_(engine) {}
    ~DrawnPurchaseSheet() override;
    void ask(const StoreProduct& product, std::function<void(bool buy)> answer) override;
    bool isOpen() const override { return root_ != nullptr; }
    // Presses a button of the open sheet (tests, --auto).
    void press(bool buy);

  private:
    void close(bool buy);
    Engine& engine_;
    Node* root_ = nullptr;
    std::function<void(bool)> answer_;
};

}  // namespace sl
