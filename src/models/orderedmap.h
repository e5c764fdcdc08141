#pragma once

#include <algorithm>
#include <utility>
#include <vector>

// A small map that keeps its keys in the order they were first inserted. Carts and the open
// orders are shown, printed and billed in that order, and they hold tens of entries, so a
// linear search beats any tree or hash here.
template <typename K, typename V> class OrderedMap {
public:
    using Entry = std::pair<K, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;
    using iterator = typename std::vector<Entry>::iterator;

    bool contains(const K& key) const { return find(key) != m_entries.end(); }
    const_iterator find(const K& key) const {
        return std::find_if(m_entries.begin(), m_entries.end(),
                            [&](const Entry& e) { return e.first == key; });
    }
    iterator find(const K& key) {
        return std::find_if(m_entries.begin(), m_entries.end(),
                            [&](const Entry& e) { return e.first == key; });
    }
    V value(const K& key, const V& fallback = V()) const {
        auto it = find(key);
        return it == m_entries.end() ? fallback : it->second;
    }
    const V* get(const K& key) const {
        auto it = find(key);
        return it == m_entries.end() ? nullptr : &it->second;
    }
    V* get(const K& key) {
        auto it = find(key);
        return it == m_entries.end() ? nullptr : &it->second;
    }
    // Replaces the value of a present key in place; a new key goes to the end.
    void set(const K& key, V value) {
        if (auto it = find(key); it != m_entries.end())
            it->second = std::move(value);
        else
            m_entries.emplace_back(key, std::move(value));
    }
    V& operator[](const K& key) {
        if (auto it = find(key); it != m_entries.end())
            return it->second;
        return m_entries.emplace_back(key, V()).second;
    }
    bool remove(const K& key) {
        auto it = find(key);
        if (it == m_entries.end())
            return false;
        m_entries.erase(it);
        return true;
    }
    void clear() { m_entries.clear(); }
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }

    bool operator==(const OrderedMap&) const = default;

private:
    std::vector<Entry> m_entries;
};
