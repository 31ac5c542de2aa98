#include "shell/gostra_owned_animation.h"

#include "shell/gostra_resource_repository.h"

GostraOwnedAnimation::~GostraOwnedAnimation() { list_.RemoveAll(false); }

result GostraOwnedAnimation::Construct(const Kwd::Graphics::Rectangle& rect, int firstBitmap, int count,
                                       long durationMs)
{
    GostraResourceRepository* repository = GostraResourceRepository::Instance();
    if (repository == nullptr) {
        return E_FAILURE;
    }
    list_.Construct(count);
    for (int i = 0; i < count; ++i) {
        Kwd::Graphics::Bitmap* bitmap = repository->BitmapById(firstBitmap + i);
        if (bitmap == nullptr) {
            return E_FAILURE;
        }
        auto frame = std::make_unique<Kwd::Ui::Controls::AnimationFrame>();
        result r = frame->Construct(*bitmap, durationMs);
        if (IsFailed(r)) {
            return r;
        }
        list_.Add(*frame);
        frames_.push_back(std::move(frame));
    }
    return Animation::Construct(rect, list_);
}
