// The texts the engine's result is shown and handed on as, over UTF-8 addresses: the window's
// views and harvix-extract's output formats join the addresses here and nowhere else.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace harvix::engine {

// Between two addresses of the Outlook format, the recipient field of an e-mail client.
inline constexpr std::string_view OutlookSeparator = "; ";

// Items' addresses (AddressOf gives each one's) with Separator between two of them and
// nothing after the last; empty for no items.
template <class TItems, class TAddressOf>
std::string JoinAddresses(const TItems& Items, TAddressOf AddressOf, std::string_view Separator) {
    std::size_t Size = 0;
    for (const auto& Item : Items)
        Size += std::string_view(AddressOf(Item)).size() + Separator.size();
    std::string Text;
    Text.reserve(Size);
    bool First = true;
    for (const auto& Item : Items) {
        if (!First)
            Text.append(Separator);
        Text.append(AddressOf(Item));
        First = false;
    }
    return Text;
}

// The Outlook format: the addresses separated by "; ", nothing after the last.
template <class TItems, class TAddressOf>
std::string OutlookText(const TItems& Items, TAddressOf AddressOf) {
    return JoinAddresses(Items, AddressOf, OutlookSeparator);
}

} // namespace harvix::engine
