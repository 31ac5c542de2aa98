#include <gtest/gtest.h>

#include <string>

#include "forms/viewer_texts.h"
#include "tools_common/run_command.h"

using namespace Vexel;

namespace {

// What Python's html.parser reads from a page: the body's text (a <br> as a line feed) and
// the body's onload attribute, as JSON.
std::string ParsedByPython(const std::string& html)
{
    const std::string script =
        "import sys, json, html.parser\n"
        "class P(html.parser.HTMLParser):\n"
        "    def __init__(s):\n"
        "        super().__init__(convert_charrefs=True); s.text = ''; s.inbody = False; s.onload = None\n"
        "    def handle_starttag(s, tag, attrs):\n"
        "        if tag == 'body': s.inbody = True; s.onload = dict(attrs).get('onload')\n"
        "        if tag == 'br' and s.inbody: s.text += '\\n'\n"
        "    def handle_endtag(s, tag):\n"
        "        if tag == 'body': s.inbody = False\n"
        "    def handle_data(s, data):\n"
        "        if s.inbody: s.text += data\n"
        "p = P(); p.feed(sys.stdin.read()); p.close()\n"
        "print(json.dumps({'text': p.text, 'onload': p.onload}, ensure_ascii=False))\n";
    const auto outcome = vorn::tools::run_command("/usr/bin/python3 -c " + vorn::tools::shell_quoted(script) +
                                                  " <<'VEXEL_PAGE_END'\n" + html + "\nVEXEL_PAGE_END\n");
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    return outcome.out;
}

std::string Quoted(const std::string& text)
{
    std::string json = "\"";
    for (char c : text) {
        if (c == '\n') {
            json += "\\n";
        } else if (c == '"' || c == '\\') {
            json += std::string("\\") + c;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

// The page gives back the stored text as a parser reads it: markup characters stay text,
// line feeds become line breaks.
TEST(TextPage, APageParsesBackToTheStoredText)
{
    const std::string texts[] = {
        "plain",
        "two\nlines\n\nand a gap",
        "<script>alert('x')</script> & \"quotes\" 'too' </body>",
        "UTF-8: \xEC\x95\x88\xEB\x85\x95 \xE2\x82\xAC",
        "&amp; stays &amp;",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(ParsedByPython(TextPageHtml(text)), "{\"text\": " + Quoted(text) + ", \"onload\": null}\n") << text;
    }
}

TEST(LocationPage, TheFullMapPageCentresOnTheCoordinates)
{
    ViewerLinks links;
    links.mapScriptHost = "https://maps.test";
    const std::string page = LocationFullPageHtml(37.5665, 126.978, links);
    EXPECT_EQ(ParsedByPython(page), "{\"text\": \"\", \"onload\": \"showMap(37.5665, 126.978,'');\"}\n");
    EXPECT_NE(page.find("<script type=\"text/javascript\" src=\"https://maps.test/maps/api/js?sensor=false\">"),
              std::string::npos);
    EXPECT_NE(page.find("<div id=\"vexel_map\"></div>"), std::string::npos);
    EXPECT_NE(LocationFullPageHtml(-33.5, -70.25, links).find("showMap(-33.5, -70.25,'')"), std::string::npos);
}

TEST(ViewerLinks, TheBrowserOpensMapsAsLinksAndEmbeddedVideosInTheWatchForm)
{
    ViewerLinks links;
    links.mapServiceUrl = "https://maps.test/maps";
    links.videoSiteUrl = "http://video.test";
    struct Case {
        int type;
        std::string page;
        std::string argument;
    };
    const Case cases[] = {
        {1, "http://a.test/x?y=1", "url:http://a.test/x?y=1"},
        {4, "http://video.test/v/AbC_12?fs=1", "url:http://video.test/watch?&client=mv-tarvine-nuvra&v=AbC_12"},
        {4, "http://video.test/watch?v=q", "url:http://video.test/watch?v=q"},
        {1, "http://other.test/v/AbC", "url:http://other.test/v/AbC"},
        {5, "ignored", "url:https://maps.test/maps?q=37.5,127.25"},
    };
    for (const Case& c : cases) {
        ViewedContent content;
        content.typeId = c.type;
        content.pageUrl = c.page;
        content.latitude = 37.5;
        content.longitude = 127.25;
        EXPECT_EQ(BrowserArgument(content, links), c.argument) << c.page;
    }
}

TEST(ViewerLinks, MessagesAndMailsCarryEachTypesOwnPart)
{
    ViewerLinks links;
    links.mapServiceUrl = "https://maps.test/maps";
    links.staticMapUrl = "https://maps.test/static";
    links.downloadPageUrl = "https://get.test/vexel";
    ViewedContent content;
    content.pageUrl = "http://p.test/";
    content.contentUrl = "http://c.test/1.jpg";
    content.title = "T";
    content.description = "a<br>b";
    content.latitude = 1.5;
    content.longitude = -2.25;
    const std::pair<int, std::string> messages[] = {
        {1, "http://p.test/"},
        {2, "http://c.test/1.jpg"},
        {3, "a\nb"},
        {4, "http://p.test/"},
        {5, "https://maps.test/maps?q=1.5%2C-2.25"},
        {6, "a<br>b"},
    };
    for (const auto& [type, body] : messages) {
        content.typeId = type;
        EXPECT_EQ(MessageText(content, links, "Sent"), "text:" + body + " \nSent\nhttps://get.test/vexel") << type;
    }
    content.typeId = 1;
    EXPECT_EQ(EmailText(content, links, "Hey", "View:", "Sent"),
              "text:Hey<br>View:<br><br><a href=\"http://p.test/\">T</a><br><br> <a "
              "href=\"https://get.test/vexel\">Sent</a>");
    content.typeId = 5;
    content.description = "{1.5,-2.25} Main Street";
    EXPECT_EQ(EmailText(content, links, "Hey", "View:", "Sent"),
              "text:Hey<br>View:<br><br><a href=\"https://maps.test/maps?q=1.5,-2.25\"><img "
              "src=\"https://maps.test/static?center=1.5,-2.25&zoom=12&size=400x400&sensor=false\"></a><br><br>"
              "<a href=\"https://maps.test/maps?q=1.5,-2.25\">Main Street</a><br><br> <a "
              "href=\"https://get.test/vexel\">Sent</a>");
}

TEST(ViewerLinks, ANumberDialsOnlyItsDigitsAndPlusSigns)
{
    const std::pair<std::string, std::string> cases[] = {
        {"+82 (10) 1234-5678", "tel:+821012345678"}, {"", "tel:"}, {"*#06#", "tel:06"}, {"1 2\t3", "tel:123"}};
    for (const auto& [number, argument] : cases) {
        EXPECT_EQ(DialArgument(number), argument) << number;
    }
}

}  // namespace
