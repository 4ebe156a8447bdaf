#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QStringList>

#include <cmath>
#include <functional>
#include <vector>

// Walks a window's item tree and reports every way a shown control does not fit:
// outside the window, outside its column (the nearest clipping ancestor, or a
// column the caller names), over another control, a text wider or taller than its
// item or cut off, a screen's scroll view that can scroll without its scroll bar.
// A control is a button, a text field, a text or a choice of a pill row.
class LayoutFit {
public:
  // Less than this much overlap or overhang, in points, is rounding.
  static constexpr qreal kSlack = 0.75;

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

  static void forEachFlickable(QQuickItem* item, const std::function<void(QQuickItem*)>& f) {
    if (!item->isVisible()) return;
    if (isFlickable(item) && canScroll(item)) f(item);
    for (QQuickItem* c : item->childItems()) forEachFlickable(c, f);
  }

  QQuickWindow* window_;
  QStringList columns_;
  QStringList covers_;
  // The screens' own scroll views: they show their scroll bar while they can scroll.
  const QStringList screens_{"mainScroll", "landscapeColumn", "scroller"};
  QStringList faults_;
  std::vector<Shown> shown_;
};
