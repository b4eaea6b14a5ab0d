#pragma once
// The home screen's plain shelf: one entry per book of the catalogue (cover, name, the
// chapter it is at), made from a template in a column. Tapping a book plays its current
// chapter: a chapter never started first costs its keys ("book_start", taken locally only on
// the server's "200"; too few keys says so), a started one resumes for free; then the package
// is requested and the chapter loads through the loading screen. A package that cannot be
// had is reported with a retry.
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
    void started(const std::string& code);
    void requestPackage();
    void addEntry(const std::shared_ptr<BookShelfData::Book>& book, int index);
    void onPackageLoaded(const void* sender, const std::any& parameter);
    void onPackageError(const void* sender, const std::any& parameter);
    void listen(bool on);

    bool listening_ = false;
    bool loading_ = false;
};

}  // namespace sl
