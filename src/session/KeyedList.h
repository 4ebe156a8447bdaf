#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QVariantMap>

#include <algorithm>

// The list models behind the session's keyed collections (peers, chat lines,
// floating reactions). Views bind to the rows; every assignment is a change
// (the elements have no equality), but rows are matched by key so a new chat line
// inserts one row instead of rebuilding the list.
//
// The non-template base carries the Qt meta object (a template cannot); the
// element type supplies its key, its roles and its role data:
//   Key T::key() const;
//   static QHash<int, QByteArray> T::roleNames();
//   QVariant T::role(int role) const;
class KeyedListModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY assigned)
public:
  using QAbstractListModel::QAbstractListModel;
  virtual int count() const = 0;
  // One row's roles by name, for views that look an element up (like ListModel.get).
  Q_INVOKABLE QVariantMap get(int row) const {
    QVariantMap values;
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
      values.insert(QString::fromLatin1(it.value()), data(index(row), it.key()));
    return values;
  }

signals:
  // After every assignment, also of an equal collection.
  void assigned();
};

template <class T>
class KeyedList final : public KeyedListModel {
public:
  using Key = decltype(std::declval<const T&>().key());

  explicit KeyedList(QObject* parent = nullptr) : KeyedListModel(parent) {}

  const QList<T>& items() const { return items_; }
  int count() const override { return int(items_.size()); }

  // Replaces the whole collection. Rows whose key survives keep their place when
  // the surviving keys keep their order; otherwise the model resets.
  void assign(const QList<T>& next) {
    QHash<Key, int> nextAt;
    for (int i = 0; i < next.size(); ++i) nextAt.insert(next[i].key(), i);
    if (nextAt.size() != next.size() || !survivorsInOrder(nextAt)) {
      beginResetModel();
      items_ = next;
      endResetModel();
      emit assigned();
      return;
    }
    // Gone rows leave in runs, one removal each: a list emptied is one change, not
    // one per row for every view to follow (and cancel its half-made rows by).
    for (int last = int(items_.size()) - 1; last >= 0;) {
      if (nextAt.contains(items_[last].key())) {
        --last;
        continue;
      }
      int first = last;
      while (first > 0 && !nextAt.contains(items_[first - 1].key())) --first;
      beginRemoveRows({}, first, last);
      items_.remove(first, last - first + 1);
      endRemoveRows();
      last = first - 1;
    }
    // Survivors are now a subsequence of `next` in order: insert the newcomers
    // where they belong, then refresh every row (no element equality to skip any).
    for (int i = 0; i < next.size(); ++i) {
      if (i < items_.size() && items_[i].key() == next[i].key()) continue;
      beginInsertRows({}, i, i);
      items_.insert(i, next[i]);
      endInsertRows();
    }
    items_ = next;
    if (!items_.isEmpty()) emit dataChanged(index(0), index(int(items_.size()) - 1));
    emit assigned();
  }

  // Appends `more` at the end and then drops the oldest rows beyond `cap`: only the
  // rows that come or go change, so a long list costs nothing per new element.
  void append(const QList<T>& more, qsizetype cap) {
    const qsizetype kept = std::min<qsizetype>(more.size(), cap);
    const qsizetype overflow = std::max<qsizetype>(0, items_.size() + kept - cap);
    if (overflow > 0) {
      beginRemoveRows({}, 0, int(overflow - 1));
      items_.remove(0, overflow);  // QList keeps the freed room at its front: no copy
      endRemoveRows();
    }
    if (kept > 0) {
      beginInsertRows({}, int(items_.size()), int(items_.size() + kept - 1));
      items_.append(more.sliced(more.size() - kept));
      endInsertRows();
    }
    emit assigned();
  }

  // Removes the row with that key, if any.
  void remove(const Key& key) {
    for (qsizetype i = 0; i < items_.size(); ++i) {
      if (!(items_[i].key() == key)) continue;
      beginRemoveRows({}, int(i), int(i));
      items_.removeAt(i);
      endRemoveRows();
      emit assigned();
      return;
    }
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(items_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= items_.size()) return {};
    return items_[index.row()].role(role);
  }
  QHash<int, QByteArray> roleNames() const override { return T::roleNames(); }

private:
  bool survivorsInOrder(const QHash<Key, int>& nextAt) const {
    int last = -1;
    for (const T& item : items_) {
      auto it = nextAt.find(item.key());
      if (it == nextAt.end()) continue;
      if (*it <= last) return false;
      last = *it;
    }
    return true;
  }

  QList<T> items_;
};
