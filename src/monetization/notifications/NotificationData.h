/*
 * Nested records for the reminder file: the root holds books, a book its chapters, a chapter its
 * messages. Each describe function pairs a JSON key with the member it fills, so a renamed key has
 * to change in both the file and here.
 */
#pragma once
// The built-in reminder texts ("notification/notification_en"): per book and chapter, the
// alternative come-back reminders one of which is sent.
#include <string>
#include <vector>

namespace sl {

struct NotificationMessageList {
    std::string title;
    std::string content;
    std::string image_name;
    template <class V>
    static void describe(V& v) {
        v("title", &NotificationMessageList::title);
        v("content", &NotificationMessageList::content);
        v("image_name", &NotificationMessageList::image_name);
    }
};

struct ChapterList {
    // Compared as text with the saved chapter, so the spelling must match exactly: "1" and "01"
    // are different chapters.
    std::string chapter_id;
    // May be empty; the chapter's reminders then go out without texts.
    std::vector<NotificationMessageList> notification_message_list;
    template <class V>
    static void describe(V& v) {
        v("chapter_id", &ChapterList::chapter_id);
        v("notification_message_list", &ChapterList::notification_message_list);
    }
};

struct BookList {
    std::string book_id;
    std::vector<ChapterList> chapter_list;
    template <class V>
    static void describe(V& v) {
        v("book_id", &BookList::book_id);
        v("chapter_list", &BookList::chapter_list);
    }
};

struct NotificationData {
    std::string language;
    std::vector<BookList> book_list;
    template <class V>
    static void describe(V& v) {
        v("language", &NotificationData::language);
        v("book_list", &NotificationData::book_list);
    }
};

}  // namespace sl
