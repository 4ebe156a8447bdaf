import QtQuick
import Corvintale.Design

// Tells a screen reader what changes as it happens: each `say` puts the words on
// this notification item and shows it anew, and screen readers speak a
// notification as it shows. It draws nothing; between news it holds the last words.
Item {
    id: news
    property string words: ""

    width: 1
    height: 1
    visible: words !== ""
    Accessible.role: Accessible.Notification
    Accessible.name: words

    function say(text) {
        if (text === "")
            return
        words = text
        AccessibleNews.shown(news)
    }
}
