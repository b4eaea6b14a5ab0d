#pragma once
// A registry entry that hands its rows to other presenters (several types sharing one
// presenter, or one type served by two). Presenters ask it whether a row before was theirs,
// and the automatic helpers ask it which presenter shows the row.
namespace sl {

class Dialog;

class DialogRouter {
  public:
    virtual ~DialogRouter() = default;
    virtual bool routesTo(const Dialog& presenter) const = 0;
    // The presenter of the current row, or null.
    virtual Dialog* presenterShown() const = 0;

    // The presenter that shows a registry entry's rows: the router's, else the entry itself.
    static Dialog* presenterOf(Dialog* dialog);
    // Whether `dialog` is `presenter` or routes to it.
    static bool standsFor(const Dialog* dialog, const Dialog& presenter);
};

}  // namespace sl
