#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <functional>
#include <vector>

// Walks a window's item tree and reports every way a shown control does not fit:
// outside the window, outside its column (the nearest clipping ancestor, or a
// column the caller names), over another control, a text wider or taller than its
// item or cut off, a screen's scroll view that can scroll without its scroll bar,
// an open popup (a menu, an alert, a picker) reaching out of the window, a pill
// row's text drawn smaller than its font (fitted on its own) or reaching a
// neighbour's selection ring. A control is a button, a text field, a text or a
// choice of a pill row; an open popup stands over the screen like a cover.
class LayoutFit {
public:
  // Less than this much overlap or overhang, in points, is rounding.
  static constexpr qreal kSlack = 0.75;
  // A text drawn narrower than this share of its font's own width was fitted
  // smaller (a point less at 14 is 7 % narrower; layout and metrics differ by less).
  static constexpr qreal kFittedBelow = 0.97;

  // `covers`: items that stand over the screen by design (a sheet): what lies
  // under them may lie under their controls.
  explicit LayoutFit(QQuickWindow* window, QStringList columns = {"mainStack"}, QStringList covers = {})
      : window_(window), columns_(std::move(columns)), covers_(std::move(covers)) {}

  // Every fault found in the window as it stands, one line each.
  QStringList faults() {
    faults_.clear();
    shown_.clear();
    const QRectF all(QPointF(), window_->size());
    walk(window_->contentItem(), Context{all, all, nullptr, nullptr, false});
    checkOverlaps();
    return faults_;
  }

  // The screens' own scroll views that can scroll now.
  QStringList scrolling() const {
    QStringList out;
    forEachFlickable(window_->contentItem(), [&](QQuickItem* f) {
      if (screens_.contains(f->objectName())) out << name(f);
    });
    return out;
  }

  // The popups of the shown items (menus, alerts, pickers), open or not.
  QList<QObject*> popups() const {
    QList<QObject*> out;
    forEachShown(window_->contentItem(), [&](QQuickItem* i) {
      for (QObject* c : i->children())
        if (c->inherits("QQuickPopup") && !out.contains(c)) out << c;
    });
    return out;
  }

  // Every scroll view that can scroll, scrolled to its end: what lay below the
  // fold at rest must show there, above whatever stands under the view.
  void scrollAllToEnd() {
    forEachFlickable(window_->contentItem(), [](QQuickItem* f) {
      const qreal end = f->property("contentHeight").toReal() + f->property("bottomMargin").toReal() -
                        f->height() + f->property("originY").toReal();
      if (end > 0) f->setProperty("contentY", end);
    });
  }

private:
  struct Context {
    QRectF clip;           // what the clipping ancestors leave visible, in the scene
    QRectF reach;          // the same, widened vertically over what scroll views can bring into view
    QQuickItem* column = nullptr;
    QQuickItem* cover = nullptr;
    bool sideways = false;  // inside a strip that scrolls sideways
  };
  struct Shown {
    QQuickItem* item;
    QRectF visible;  // the part of it inside its clip
    QQuickItem* cover;
  };

  static bool isA(QObject* o, const char* cls) { return o->inherits(cls); }
  static bool isControl(QQuickItem* i) {
    return isA(i, "QQuickAbstractButton") || isA(i, "QQuickTextInput") || isA(i, "QQuickText") ||
           i->objectName().startsWith(QLatin1String("pill"));
  }
  static bool isScrollBar(QQuickItem* i) { return isA(i, "QQuickScrollBar") || isA(i, "QQuickScrollIndicator"); }
  static bool isFlickable(QQuickItem* i) { return isA(i, "QQuickFlickable"); }
  static bool canScroll(QQuickItem* f) {
    return f->property("contentHeight").toReal() + f->property("bottomMargin").toReal() >
           f->height() + kSlack;
  }

  static QString name(QQuickItem* i) {
    QStringList parts;
    for (QQuickItem* p = i; p; p = p->parentItem()) {
      if (!p->objectName().isEmpty()) parts.prepend(p->objectName());
      if (parts.size() == 3) break;
    }
    QString text;
    if (isA(i, "QQuickText") || isA(i, "QQuickTextInput")) text = QStringLiteral(" \"%1\"").arg(i->property("text").toString());
    return parts.join(QLatin1Char('/')) + QLatin1Char('(') + QString::fromLatin1(i->metaObject()->className()) +
           QLatin1Char(')') + text;
  }
  static QString rect(const QRectF& r) {
    return QStringLiteral("[%1,%2 %3x%4]").arg(r.x(), 0, 'f', 1).arg(r.y(), 0, 'f', 1).arg(r.width(), 0, 'f', 1).arg(r.height(), 0, 'f', 1);
  }
  static bool inside(const QRectF& r, const QRectF& in, bool horizontal, bool vertical) {
    return (!horizontal || (r.left() >= in.left() - kSlack && r.right() <= in.right() + kSlack)) &&
           (!vertical || (r.top() >= in.top() - kSlack && r.bottom() <= in.bottom() + kSlack));
  }

  void walk(QQuickItem* item, Context ctx) {
    if (!item->isVisible() || item->opacity() <= 0) return;
    if (isScrollBar(item)) return;  // it lies over its view by design
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (isA(item, "QQuickPopupItem")) {
      ctx.cover = item;
      if (!inside(scene, QRectF(QPointF(), window_->size()), true, true))
        faults_ << QStringLiteral("popup %1 %2 reaches out of the window").arg(name(item), rect(scene));
    }
    if (kPillCell.match(item->objectName()).hasMatch()) checkPill(item);

    if (isControl(item) && item->width() > 0 && item->height() > 0) {
      if (!inside(scene, ctx.reach, true, true))
        faults_ << QStringLiteral("%1 %2 lies outside its column or the window %3").arg(name(item), rect(scene), rect(ctx.reach));
      if (ctx.column && !ctx.sideways) {
        const QRectF col = ctx.column->mapRectToScene(QRectF(0, 0, ctx.column->width(), ctx.column->height()));
        if (!inside(scene, col, true, false))
          faults_ << QStringLiteral("%1 %2 spills out of %3 %4").arg(name(item), rect(scene), ctx.column->objectName(), rect(col));
      }
      if (isA(item, "QQuickText")) checkText(item);
      const QRectF seen = scene & ctx.clip;
      if (seen.width() > kSlack && seen.height() > kSlack) shown_.push_back({item, seen, ctx.cover});
    }

    if (columns_.contains(item->objectName())) ctx.column = item;
    if (covers_.contains(item->objectName())) ctx.cover = item;
    if (item->clip()) {
      ctx.clip &= scene;
      QRectF reach = ctx.reach & scene;
      if (isFlickable(item)) {
        // Its content can be brought into view: the content's extent counts.
        auto* content = item->property("contentItem").value<QQuickItem*>();
        const QRectF extent = content->mapRectToScene(
            QRectF(0, 0, item->property("contentWidth").toReal(), item->property("contentHeight").toReal()));
        if (canScroll(item)) {
          if (screens_.contains(item->objectName())) checkScrollBar(item);
          reach.setTop(std::min(reach.top(), extent.top()));
          reach.setBottom(std::max(reach.bottom(), extent.bottom()));
        }
        if (item->property("contentWidth").toReal() > item->width() + kSlack) {  // a strip that scrolls sideways
          reach.setLeft(std::min(reach.left(), extent.left()));
          reach.setRight(std::max(reach.right(), extent.right()));
          ctx.sideways = true;
        }
      }
      ctx.reach = reach;
    }
    for (QQuickItem* child : item->childItems()) walk(child, ctx);
  }

  void checkText(QQuickItem* t) {
    const qreal w = t->width(), h = t->height();
    const qreal cw = t->property("contentWidth").toReal(), ch = t->property("contentHeight").toReal();
    const QString text = t->property("text").toString();
    if (text.isEmpty()) return;
    if (t->property("truncated").toBool())
      faults_ << QStringLiteral("%1 is cut to %2 wide").arg(name(t)).arg(w);
    else if (cw > w - t->property("leftPadding").toReal() - t->property("rightPadding").toReal() + kSlack ||
             ch > h - t->property("topPadding").toReal() - t->property("bottomPadding").toReal() + kSlack)
      faults_ << QStringLiteral("%1 needs %2x%3 in %4x%5").arg(name(t)).arg(cw).arg(ch).arg(w).arg(h);
  }

  // A choice of a pill row: its text at the size of its font (not fitted smaller
  // on its own, so the row keeps one size), and inside its cell clear of where the
  // row's selection ring reaches over a neighbour's cell.
  void checkPill(QQuickItem* cell) {
    QQuickItem* ring = nullptr;
    for (QQuickItem* c : cell->parentItem()->childItems())
      if (c->objectName() == QLatin1String("ring") && c->isVisible()) ring = c;
    // The ring stands on the selected cell, as far over each side as over a neighbour.
    const qreal over = ring ? std::max<qreal>(0, (ring->width() - cell->width()) / 2) : 0;
    for (QQuickItem* t : cell->childItems()) {
      const QString text = t->property("text").toString();
      if (!isA(t, "QQuickText") || !t->isVisible() || text.isEmpty()) continue;
      QFont font = t->property("font").value<QFont>();
      font.setHintingPreference(QFont::PreferNoHinting);
      const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
      const qreal drawn = t->property("contentWidth").toReal();
      if (drawn < kFittedBelow * natural)
        faults_ << QStringLiteral("%1 is drawn %2 wide, at %3 %4 wide").arg(name(t)).arg(drawn).arg(font.pointSizeF()).arg(natural);
      const qreal lp = t->property("leftPadding").toReal(), rp = t->property("rightPadding").toReal();
      const int align = t->property("horizontalAlignment").toInt();
      const qreal slackX = t->width() - lp - rp - drawn;
      const qreal left = t->x() + lp + (align == Qt::AlignHCenter ? slackX / 2 : align == Qt::AlignRight ? slackX : 0);
      if (left < over - kSlack || left + drawn > cell->width() - over + kSlack)
        faults_ << QStringLiteral("%1 spans %2 to %3 of its cell %4 wide, where a neighbour's ring reaches %5 in")
                       .arg(name(t)).arg(left).arg(left + drawn).arg(cell->width()).arg(over);
    }
  }

  void checkScrollBar(QQuickItem* flickable) {
    for (QQuickItem* c : flickable->childItems()) {
      auto* handle = isScrollBar(c) ? c->property("contentItem").value<QQuickItem*>() : nullptr;
      if (handle && c->isVisible() && c->opacity() > 0 && handle->opacity() > 0) return;
    }
    faults_ << QStringLiteral("%1 can scroll but shows no scroll bar").arg(name(flickable));
  }

  // A button laid over the whole of its parent is that parent's press target (for
  // the keyboard and screen readers): it counts as part of what it covers.
  static QQuickItem* owner(QQuickItem* i) {
    QQuickItem* p = i->parentItem();
    const bool covers = p && isA(i, "QQuickAbstractButton") && std::abs(i->x()) <= kSlack &&
                        std::abs(i->y()) <= kSlack && std::abs(i->width() - p->width()) <= kSlack &&
                        std::abs(i->height() - p->height()) <= kSlack;
    return covers ? p : i;
  }
  static bool related(QQuickItem* a, QQuickItem* b) {
    a = owner(a);
    b = owner(b);
    for (QQuickItem* p = a; p; p = p->parentItem())
      if (p == b) return true;
    for (QQuickItem* p = b; p; p = p->parentItem())
      if (p == a) return true;
    return false;
  }
  void checkOverlaps() {
    for (size_t i = 0; i < shown_.size(); ++i)
      for (size_t j = i + 1; j < shown_.size(); ++j) {
        if (related(shown_[i].item, shown_[j].item) || shown_[i].cover != shown_[j].cover) continue;
        const QRectF both = shown_[i].visible & shown_[j].visible;
        if (both.width() > kSlack && both.height() > kSlack)
          faults_ << QStringLiteral("%1 %2 lies over %3 %4")
                         .arg(name(shown_[j].item), rect(shown_[j].visible), name(shown_[i].item), rect(shown_[i].visible));
      }
  }

  static void forEachShown(QQuickItem* item, const std::function<void(QQuickItem*)>& f) {
    if (!item->isVisible()) return;
    f(item);
    for (QQuickItem* c : item->childItems()) forEachShown(c, f);
  }
  static void forEachFlickable(QQuickItem* item, const std::function<void(QQuickItem*)>& f) {
    if (!item->isVisible()) return;
    if (isFlickable(item) && canScroll(item)) f(item);
    for (QQuickItem* c : item->childItems()) forEachFlickable(c, f);
  }

  // A pill row's cells are "pill0", "pill1", …
  inline static const QRegularExpression kPillCell{QStringLiteral("^pill\\d+$")};
  QQuickWindow* window_;
  QStringList columns_;
  QStringList covers_;
  // The screens' own scroll views: they show their scroll bar while they can scroll.
  const QStringList screens_{"mainScroll", "landscapeColumn", "scroller"};
  QStringList faults_;
  std::vector<Shown> shown_;
};
