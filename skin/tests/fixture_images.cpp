#include "skin/tests/fixture_images.h"

#include <cstddef>

extern const unsigned char fixture_main_image[];
extern const std::size_t fixture_main_image_size;
extern const unsigned char fixture_failing_image[];
extern const std::size_t fixture_failing_image_size;
extern const unsigned char fixture_packed_image[];
extern const std::size_t fixture_packed_image_size;
#ifdef _WIN32
extern const unsigned char fixture_exceptions_image[];
extern const std::size_t fixture_exceptions_image_size;
#endif

namespace morvane::testing {

ByteSet MainFixture() {
    return ByteSet(fixture_main_image, fixture_main_image + fixture_main_image_size);
}

ByteSet FailingFixture() {
    return ByteSet(fixture_failing_image, fixture_failing_image + fixture_failing_image_size);
}

ByteSet PackedFixture() {
    return ByteSet(fixture_packed_image, fixture_packed_image + fixture_packed_image_size);
}

#ifdef _WIN32
ByteSet ExceptionsFixture() {
    return ByteSet(fixture_exceptions_image, fixture_exceptions_image + fixture_exceptions_image_size);
}
#endif

}  // namespace morvane::testing
