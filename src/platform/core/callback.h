#pragma once

// rt::Callback<R(A...)>: a callable kept in place, for tween callbacks and chain steps.
// Captures of up to kInlineBytes live inside the object itself, so making, moving and
// calling one allocates nothing; that covers the game's lambdas (a `this`, a few Refs, a
// vector or two). A larger callable still works: it is kept on the heap, as a
// std::function would keep it, and the zero-allocation tests name the place.
//
// Copyable when what it holds is copyable (copying anything else throws, which no caller
// does); a moved-from Callback is empty.

#include <cstddef>
#include <functional>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace rt {

template <class Signature>
class Callback;

template <class R, class... Args>
class Callback<R(Args...)> {
  public:
    static constexpr std::size_t kInlineBytes = 96;

    Callback() = default;
    Callback(std::nullptr_t) {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, Callback> &&
                                       std::is_invocable_r_v<R, D&, Args...>>>
    Callback(F&& f) {
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> ||
                      std::is_same_v<D, std::function<R(Args...)>>)
            if (!f) return;  // an empty function or null pointer stays empty
        if constexpr (fitsInline<D>()) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
            ops_ = &inlineOps<D>;
        } else {
            ::new (static_cast<void*>(storage_)) D*(new D(std::forward<F>(f)));
            ops_ = &heapOps<D>;
        }
    }

    Callback(const Callback& other) { copyFrom(other); }
    Callback(Callback&& other) noexcept { moveFrom(other); }
    Callback& operator=(const Callback& other) {
        if (this != &other) {
            Callback copy(other);
            reset();
            moveFrom(copy);
        }
        return *this;
    }
    Callback& operator=(Callback&& other) noexcept {
        if (this != &other) {
            reset();
            moveFrom(other);
        }
        return *this;
    }
    Callback& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    ~Callback() { reset(); }

    explicit operator bool() const { return ops_ != nullptr; }

    R operator()(Args... args) const {
        if (!ops_) throw std::bad_function_call();
        return ops_->call(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
    }

  private:
    struct Ops {
        R (*call)(void* self, Args&&... args);
        void (*move)(void* to, void* from) noexcept;  // leaves `from` destroyed
        void (*copy)(void* to, const void* from);
        void (*destroy)(void* self) noexcept;
    };

    template <class D>
    static constexpr bool fitsInline() {
        return sizeof(D) <= kInlineBytes && alignof(D) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<D>;
    }

    template <class D>
    static void copyOrThrow(void* to, const D& from) {
        if constexpr (std::is_copy_constructible_v<D>)
            ::new (to) D(from);
        else
            throw std::logic_error("rt::Callback: the callable cannot be copied");
    }

    template <class D>
    static constexpr Ops inlineOps{
        [](void* self, Args&&... args) -> R {
            return std::invoke(*static_cast<D*>(self), std::forward<Args>(args)...);
        },
        [](void* to, void* from) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* to, const void* from) { copyOrThrow<D>(to, *static_cast<const D*>(from)); },
        [](void* self) noexcept { static_cast<D*>(self)->~D(); },
    };

    template <class D>
    static constexpr Ops heapOps{
        [](void* self, Args&&... args) -> R {
            return std::invoke(**static_cast<D**>(self), std::forward<Args>(args)...);
        },
        [](void* to, void* from) noexcept { ::new (to) D*(*static_cast<D**>(from)); },
        [](void* to, const void* from) {
            if constexpr (std::is_copy_constructible_v<D>)
                ::new (to) D*(new D(**static_cast<D* const*>(from)));
            else
                throw std::logic_error("rt::Callback: the callable cannot be copied");
        },
        [](void* self) noexcept { delete *static_cast<D**>(self); },
    };

    void reset() {
        if (ops_) ops_->destroy(storage_);
        ops_ = nullptr;
    }
    void moveFrom(Callback& other) noexcept {
        if (!other.ops_) return;
        other.ops_->move(storage_, other.storage_);
        ops_ = std::exchange(other.ops_, nullptr);
    }
    void copyFrom(const Callback& other) {
        if (!other.ops_) return;
        other.ops_->copy(storage_, other.storage_);
        ops_ = other.ops_;
    }

    alignas(std::max_align_t) unsigned char storage_[kInlineBytes];
    const Ops* ops_ = nullptr;
};

}  // namespace rt
