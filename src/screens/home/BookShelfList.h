#pragma once
// The home screen's plain shelf: one entry per book of the catalogue (cover, name, the
// chapter it is at), made from a template in a column. Tapping a book requests its package
// and, once it is there, plays its current chapter through the loading screen; a package
// that cannot be had is reported with a retry.
#include <any>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "server/records/BookShelfData.h"

namespace sl {

class BookShelfList : public Component {
  public:
    std::string bookTemplate = "Prefabs/MainPrefab/bookEntry";
    float spacing = 260;

    void PlayBook(const std::shared_ptr<BookShelfData::Book>& book);

  protected:
    void start() override;
    void onDisable() override;

  private:
    void addEntry(const std::shared_ptr<BookShelfData::Book>& book, int index);
    void onPackageLoaded(const void* sender, const std::any& parameter);
    void onPackageError(const void* sender, const std::any& parameter);
    void listen(bool on);

    bool listening_ = false;
    bool loading_ = false;
};

}  // namespace sl
