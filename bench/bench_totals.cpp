// calcTotals of a 50-line cart (half portions, add-ons, a discount), on the demo restaurant's
// 120-item menu and on a 5,000-item menu, the size searchItems is measured on.
#include "demodata.h"
#include "models/pricing.h"

#include <benchmark/benchmark.h>

namespace {
// Flattens the demo categories into one list, in menu order. Each id is the list size before the
// item is added, plus one, so ids run from 1 without gaps.
std::vector<MenuItem> demoItems() {
    std::vector<MenuItem> menu;
    for (const DemoCategory& c : demoMenu())
        for (const DemoItem& d : c.items) {
            MenuItem m;
            m.id = qint64(menu.size()) + 1;
            m.name = QString::fromUtf8(d.name);
            m.price = d.price;
            m.gst = d.gst;
            m.category = QString::fromUtf8(c.name);
            m.veg = d.veg;
            // Without a positive half price the field stays unset, and fiftyLines then never asks
            // for a half portion of the item.
            if (d.half > 0)
                m.halfPrice = d.half;
            for (const DemoAddon& a : d.addons)
                m.addons.push_back(Addon{QString::fromUtf8(a.name), a.price});
            menu.push_back(std::move(m));
        }
    return menu;
}

// Every field follows from the index alone, so each run prices the same menu. Item 0, for
// instance, costs 100 with 18 GST, has a half price of 60 and carries both add-ons.
std::vector<MenuItem> largeMenu() {
    std::vector<MenuItem> menu;
    for (int i = 0; i < 5000; ++i) {
        MenuItem m;
        m.id = i + 1;
        m.name = QStringLiteral("Item %1").arg(i + 1);
        m.price = 100 + i % 300;
        m.gst = i % 9 == 0 ? 18 : 5;
        m.category = QStringLiteral("Category %1").arg(i % 12);
        if (i % 3 == 0)
            m.halfPrice = 60 + i % 200;
        if (i % 4 == 0)
            m.addons = {Addon{QStringLiteral("Extra Cheese"), 40},
                        Addon{QStringLiteral("Egg"), 20}};
        menu.push_back(std::move(m));
    }
    return menu;
}

// 50 different lines spread over the whole menu, so that lookups reach its far end too.
Cart fiftyLines(const std::vector<MenuItem>& menu) {
    Cart cart;
    // Takes the middle item of each of 50 equal stretches: with 5,000 items the step is 100 and
    // the indexes are 50, 150 and so on to 4,950. The menu needs at least 50 items, as a step of 0
    // would pick item 0 every time.
    const std::size_t step = menu.size() / 50;
    for (std::size_t i = 0; i < 50; ++i) {
        const MenuItem& m = menu[i * step + step / 2];
        const bool half = m.halfPrice && i % 5 == 0;
        const qint64 mask = !m.addons.empty() && i % 7 == 0 ? addonMask({0}) : 0;
        cart.set(cartKey(m.id, mask, half), 1 + qint64(i % 3));
    }
    return cart;
}

// The cart is built before the loop, so only calcTotals is timed.
void totals(benchmark::State& st, const std::vector<MenuItem>& menu) {
    const Cart cart = fiftyLines(menu);
    const std::optional<Discount> discount = Discount{true, 10};
    for (auto _ : st)
        benchmark::DoNotOptimize(calcTotals(cart, menu, true, true, discount).total);
    // Reports the real cart size, which would drop below 50 if two picks shared a key.
    st.counters["lines"] = double(cart.size());
}
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    static const std::vector<MenuItem> demo = demoItems(), large = largeMenu();
    benchmark::RegisterBenchmark("totals/calcTotals, 50 lines, 120-item menu", totals, demo)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("totals/calcTotals, 50 lines, 5,000-item menu", totals, large)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
