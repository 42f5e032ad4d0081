// The identity service's pure helpers.
#include <gtest/gtest.h>

#include "identity/cookies.h"
#include "identity/email_address.h"
#include "identity/page_view.h"
#include "identity/passwords.h"
#include "identity/service.h"
#include "identity/smtp_client.h"
#include "identity/text.h"

namespace tankora::identity {
namespace {

// Each case pairs an input with its normalized form, or with nullptr when it must be refused.
// Surrounding blanks and upper case are accepted. Doubled "@", inner blanks, empty labels,
// leading, trailing or doubled dots, a domain starting with "-", angle brackets and an embedded
// CRLF header line are all refused.
TEST(email_address, normalizes_plausible_addresses_and_refuses_the_rest) {
  struct email_case {
    const char* text;
    const char* expected;  // nullptr: refused
  };
  for (auto c :
       {email_case{"awa@example.com", "awa@example.com"},
        email_case{"  Awa.Diop@Example.COM ", "awa.diop@example.com"},
        email_case{"o'neil+tag@mail.example.sn", "o'neil+tag@mail.example.sn"},
        email_case{"", nullptr}, email_case{"awa", nullptr}, email_case{"awa@", nullptr},
        email_case{"@example.com", nullptr}, email_case{"awa@example", nullptr},
        email_case{"awa@@example.com", nullptr}, email_case{"a@b@example.com", nullptr},
        email_case{"awa diop@example.com", nullptr}, email_case{"awa@example..com", nullptr},
        email_case{"awa@.example.com", nullptr}, email_case{"awa@example.com.", nullptr},
        email_case{".awa@example.com", nullptr}, email_case{"a..wa@example.com", nullptr},
        email_case{"awa@-example.com", nullptr}, email_case{"<awa@example.com>", nullptr},
        email_case{"awa@example.com\r\nBcc: x@y.z", nullptr}}) {
    auto got = normalize_email(c.text);
    if (c.expected == nullptr) {
      EXPECT_FALSE(got) << c.text;
    } else {
      EXPECT_EQ(got.value_or("<refused>"), c.expected) << c.text;
    }
  }
  // 250 letters plus "@b.co" make 255 bytes, one past the limit.
  EXPECT_FALSE(normalize_email(std::string(250, 'a') + "@b.co")) << "over 254 bytes";
}

// Length limits count characters, not bytes. "éééé" is 8 bytes but 4 characters and too short; 8
// characters is the minimum accepted and 128 the maximum.
TEST(passwords, length_counts_characters_and_hashes_verify) {
  EXPECT_EQ(check_password("1234567"), password_problem::too_short);
  EXPECT_EQ(check_password("12345678"), std::nullopt);
  EXPECT_EQ(check_password("éééé"), password_problem::too_short) << "8 bytes, 4 characters";
  EXPECT_EQ(check_password("éééééééé"), std::nullopt);
  EXPECT_EQ(check_password(std::string(128, 'x')), std::nullopt);
  EXPECT_EQ(check_password(std::string(129, 'x')), password_problem::too_long);

  auto hash = hash_password("correct horse");
  // rfind at position 0 checks that the hash starts with the argon2id prefix.
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0U);
  // Two hashes of the same password differ, so each hash carries its own salt.
  EXPECT_NE(hash, hash_password("correct horse")) << "salted";
  EXPECT_TRUE(verify_password("correct horse", hash));
  EXPECT_FALSE(verify_password("correct horsE", hash));
  // A missing stored hash and an unparsable one both verify as false.
  EXPECT_FALSE(verify_password("correct horse", std::nullopt));
  EXPECT_FALSE(verify_password("", std::string("not a hash")));
}

// Only the exact cookie name matches ("xtankora_session" does not). Surrounding quotes are
// stripped, an empty value counts as absent, and a later non-empty value is still found after an
// empty one.
TEST(cookies, finds_the_session_cookie_among_others) {
  struct cookie_case {
    const char* header;
    const char* expected;  // nullptr: absent
  };
  for (auto c :
       {cookie_case{"tankora_session=abc", "abc"},
        cookie_case{"theme=dark; tankora_session=abc; lang=fr", "abc"},
        cookie_case{"theme=dark;tankora_session=\"abc\"", "abc"},
        cookie_case{"xtankora_session=abc", nullptr}, cookie_case{"tankora_session=", nullptr},
        cookie_case{"", nullptr}, cookie_case{"tankora_session", nullptr},
        cookie_case{"tankora_session=; tankora_session=def", "def"}}) {
    auto got = find_cookie(c.header, session_cookie_name);
    if (c.expected == nullptr) {
      EXPECT_FALSE(got) << c.header;
    } else {
      EXPECT_EQ(got.value_or("<absent>"), c.expected) << c.header;
    }
  }
  // The session cookie always carries HttpOnly and SameSite=Lax; the second argument only adds
  // Secure.
  EXPECT_EQ(session_cookie("v", false),
            "tankora_session=v; Max-Age=2592000; Path=/; HttpOnly; SameSite=Lax");
  EXPECT_EQ(session_cookie("v", true),
            "tankora_session=v; Max-Age=2592000; Path=/; HttpOnly; SameSite=Lax; Secure");
  // Clearing sends an empty value with Max-Age=0, so the browser drops the cookie.
  EXPECT_EQ(cleared_session_cookie(true),
            "tankora_session=; Max-Age=0; Path=/; HttpOnly; SameSite=Lax; Secure");
}

// The form mixes a repeated name, "+" and %21, a bad escape, a name without "=" and a two-byte
// UTF-8 escape.
TEST(text, decodes_forms_and_encodes_urls) {
  auto form = parse_form("a=1&b=x+y%21&a=2&=skipped&bad=%zz&c&d=%C3%A9");
  EXPECT_EQ(form["a"], "1") << "first value wins";
  EXPECT_EQ(form["b"], "x y!");
  // "%zz" fails to decode, so the whole pair is dropped rather than kept raw.
  EXPECT_EQ(form.count("bad"), 0U);
  EXPECT_EQ(form["c"], "");
  EXPECT_EQ(form["d"], "é");
  EXPECT_FALSE(url_decode("%4"));
  EXPECT_FALSE(url_decode("%"));
  // The space, "/" and each byte of "é" are escaped; "~", "-", "_" and "." stay as they are.
  EXPECT_EQ(url_encode("a b/é~-_."), "a%20b%2F%C3%A9~-_.");
  // Parameters after ";" are dropped, blanks are trimmed and the type is lower-cased.
  EXPECT_EQ(media_type(" Application/JSON ; charset=utf-8"), "application/json");
  EXPECT_EQ(utf8_length("Ouédraogo"), 9U);
}

// Every HTML-special character is replaced by its entity, including the single quote as &#39;.
TEST(page_view, escapes_every_dynamic_text) {
  EXPECT_EQ(html_escape(R"(<a href="x">'&'</a>)"),
            "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
  page_content page;
  page.title = {"<b>Titre</b>", "Title & co"};
  // Field aggregates are positional. The second field is a password field with a typed value and,
  // last, a minimum length of 8.
  page.fields = {
      {"first_name", {"Prénom", "First name"}, "text", "given-name", "\"><script>", false},
      {"password",
       {"Mot de passe", "Password"},
       "password",
       "new-password",
       "typed-secret",
       true,
       8}};
  page.submit = bilingual{"Envoyer", "Send"};
  auto html = render_page(page);
  // Markup placed in the title and in a field value must come out escaped, never as tags.
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find("Title &amp; co"), std::string::npos);
  EXPECT_EQ(html.find("typed-secret"), std::string::npos)
      << "password values are never written back";
  EXPECT_NE(html.find("minlength=\"8\""), std::string::npos);
}

TEST(smtp_client, formats_a_message_without_header_injection) {
  // The subject carries a CRLF and a Bcc header, to check that a header value cannot break onto a
  // new header line.
  outgoing_mail mail{"Tankora <no-reply@tankora.test>", "dest@example.com",
                     "Hello\r\nBcc: victim@example.com", "Line one\nLine two"};
  auto message = format_message(mail, "tankora.test");
  EXPECT_EQ(message.find("\r\nBcc:"), std::string::npos);
  // CR and LF each become a space, hence the two spaces before "Bcc:".
  EXPECT_NE(message.find("Subject: Hello  Bcc: victim@example.com\r\n"), std::string::npos);
  EXPECT_NE(message.find("Content-Transfer-Encoding: base64\r\n"), std::string::npos);
  EXPECT_NE(message.find("Message-ID: <"), std::string::npos);
  mail.subject = "Vérification";
  // A non-ASCII subject is sent as an RFC 2047 UTF-8 "B" (base64) encoded word.
  EXPECT_NE(format_message(mail, "tankora.test").find("Subject: =?UTF-8?B?VsOpcmlmaWNhdGlvbg==?="),
            std::string::npos);
  EXPECT_EQ(bare_address("Tankora <no-reply@tankora.test>"), "no-reply@tankora.test");
  // Surrounding blanks are trimmed from a bare address.
  EXPECT_EQ(bare_address(" plain@tankora.test "), "plain@tankora.test");
}

// "/auth" and paths under it are handled, but a longer segment such as "/authority" is not, so the
// prefix must end at a path boundary.
TEST(service_paths, handles_only_the_auth_paths) {
  EXPECT_TRUE(service::handles("/auth/v1/client"));
  EXPECT_TRUE(service::handles("/auth"));
  EXPECT_FALSE(service::handles("/authority"));
  EXPECT_FALSE(service::handles("/trpc/me.get"));
  EXPECT_FALSE(service::handles("/"));
}

}  // namespace
}  // namespace tankora::identity
