#pragma once
// The request handlers of the identity API, one per endpoint. Each reads its
// input, throws api_error for a refusal, and returns the answer.
#include <string_view>

#include "identity/context.h"

namespace tankora::identity {

// Session and token endpoints.
http_response get_client(const context& ctx, const http_request& request);
http_response post_tokens(const context& ctx, const http_request& request);
http_response post_sign_in(const context& ctx, const http_request& request);
http_response post_activate(const context& ctx, const http_request& request,
                            std::string_view session_id);
http_response post_sign_out(const context& ctx, const http_request& request);

// Sign-up with an e-mail code.
http_response post_sign_up(const context& ctx, const http_request& request);
http_response post_prepare_verification(const context& ctx, const http_request& request,
                                        std::string_view sign_up_id);
http_response post_attempt_verification(const context& ctx, const http_request& request,
                                        std::string_view sign_up_id);

// Hosted pages (GET shows the form, POST takes it).
http_response invitation_page(const context& ctx, const http_request& request);
http_response password_reset_page(const context& ctx, const http_request& request);

// Sign-in through Google or Apple.
http_response post_oauth_start(const context& ctx, const http_request& request);
http_response oauth_callback(const context& ctx, const http_request& request);

}  // namespace tankora::identity
