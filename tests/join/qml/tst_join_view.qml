import QtQuick
import QtTest
import Corvintale.Design
import Corvintale.Join

// The join screen over a real session: its layout in each form, the fields bound to
// the settings, the join button's texts and enabled rule, the joins (button, return
// key, scanned code) with their arguments, the rows of each state, and the focus
// and scroll rules.
Item {
    id: top
    width: 1300
    height: 1300

    Component {
        id: joinView
        JoinView {}
    }

    TestCase {
        id: test
        name: "JoinView"
        when: windowShown

        function makeView(stored, w, h) {
            const session = sessions.make(stored || {})
            const view = createTemporaryObject(joinView, top,
                                               {session: session, width: w || 390, height: h || 844})
            verify(view)
            settle(view)
            return view
        }
        // The form's rows are placed before the next frame; wait for that.
        function settle(view) {
            const form = child(view, "form")
            tryVerify(() => !isPolishScheduled(form) && form.height > 0)
        }
        function child(view, name) {
            const found = findChild(view, name)
            verify(found, name)
            return found
        }
        function typeInto(field, text) {
            mouseClick(field, 30, field.height / 2)
            verify(field.activeFocus)
            for (const c of text)
                keyClick(c)
        }

        // ---- layout ----

        // Expected values: [header size, logo scale, logo top padding] on the
        // desktop, then on the phone; the content width limit applies when stacked.
        function test_layout_data() {
            return [
                {tag: "phone landscape 800x400", w: 800, h: 400, compact: true, roomy: false,
                 mac: [220, 0.8, 0], phone: [220, 0.8, 0]},
                {tag: "landscape 800x300", w: 800, h: 300, compact: true, roomy: false,
                 mac: [190, 0.8, 0], phone: [190, 0.8, 0]},
                {tag: "portrait 390x844", w: 390, h: 844, compact: false, roomy: false, maxWidth: 480,
                 mac: [320.72, 1, 24], phone: [273, 1, 40]},
                {tag: "tablet 820x1180", w: 820, h: 1180, compact: false, roomy: true, maxWidth: 560,
                 mac: [340, 1, 24], phone: [410, 1.35, 60]},
                {tag: "desktop 1000x680", w: 1000, h: 680, compact: false, roomy: true, maxWidth: 560,
                 mac: [258.4, 1, 24], phone: [340, 1.35, 60]},
                {tag: "square 1000x1000", w: 1000, h: 1000, compact: false, roomy: true, maxWidth: 560,
                 mac: [340, 1, 24], phone: [460, 1.35, 60]},
                {tag: "square 600x600", w: 600, h: 600, compact: false, roomy: true, maxWidth: 560,
                 mac: [228, 1, 24], phone: [300, 1.35, 60]},
                {tag: "square 450x450", w: 450, h: 450, compact: false, roomy: false, maxWidth: 480,
                 mac: [171, 1, 24], phone: [280, 1, 40]},
            ]
        }
        function test_layout(data) {
            const view = makeView({}, data.w, data.h)
            const want = Form.isMac ? data.mac : data.phone
            compare(view.compact, data.compact)
            compare(view.roomy, data.roomy)
            fuzzyCompare(view.headerSize, want[0], 1e-9)
            compare(view.logoScale, want[1])
            compare(view.logoTop, want[2])

            const header = child(view, "header")
            fuzzyCompare(header.width, want[0], 1e-9)
            fuzzyCompare(header.height, want[0], 1e-9)
            const form = child(view, "form")
            const logo = child(view, "logo")
            if (data.compact) {
                // Side by side: the form is at most 380 wide, right of the display.
                verify(form.width <= 380)
                verify(form.x >= header.x + header.width + 28 - 1e-6)
                fuzzyCompare(logo.y + logo.height + 14, header.y, 1e-6)
            } else {
                // Stacked, inside the padding and the width limit, in order.
                fuzzyCompare(form.width, Math.min(data.w, data.maxWidth) - 48, 1e-6)
                fuzzyCompare(logo.y, 24 + want[2], 1e-6)
                verify(header.y >= logo.y + logo.height + 2 * 18 + 16 - 1e-6)
                verify(form.y >= header.y + header.height + 2 * 18 + 16 - 1e-6)
            }
            // Centred across the view.
            if (data.compact)
                fuzzyCompare(Math.min(logo.x, header.x), data.w - (form.x + form.width), 1e-6)
            else
                fuzzyCompare(form.x + form.width / 2, data.w / 2, 1e-6)
        }

        // ---- the fields and the settings ----

        function test_fieldsWriteSettingsOnEveryKeystroke() {
            const view = makeView()
            const name = child(view, "nameField")
            const link = child(view, "linkField")
            mouseClick(name, 30, name.height / 2)
            let typed = ""
            for (const c of "Ana") {
                keyClick(c)
                typed += c
                compare(sessions.stored(view.session, "name"), typed)
            }
            mouseClick(link, 30, link.height / 2)
            typed = ""
            for (const c of "owl") {
                keyClick(c)
                typed += c
                compare(sessions.stored(view.session, "lastLink"), typed)
            }
            keyClick(Qt.Key_Backspace)
            compare(sessions.stored(view.session, "lastLink"), "ow")
            // Typing alone does not name the listener to the session.
            compare(view.session.name, "")
        }

        function test_fieldsShowStoredValues() {
            const view = makeView({name: "Bea", lastLink: "night owl"})
            compare(child(view, "nameField").text, "Bea")
            compare(child(view, "linkField").text, "night owl")
        }

        // The alias hosts in a saved link become the hosts they stand for as soon as
        // the screen shows, in the field and in the setting.
        function test_aliasHostsRewrittenOnAppear_data() {
            return [
                {tag: "alias listen host", saved: "https://listen.palvorenix.app/s/ABC",
                 shown: "https://listen.palvorenix.live/s/ABC"},
                {tag: "both, anywhere in the text", saved: "relay.palvorenix.app/s/X listen.palvorenix.app",
                 shown: "relay.palvorenix.live/s/X listen.palvorenix.live"},
                {tag: "case-sensitive", saved: "https://LISTEN.PALVORENIX.APP/s/ABC",
                 shown: "https://LISTEN.PALVORENIX.APP/s/ABC"},
                {tag: "no alias", saved: "night owl", shown: "night owl"},
                {tag: "nothing saved", saved: undefined, shown: ""},
            ]
        }
        function test_aliasHostsRewrittenOnAppear(data) {
            const e = sessions.endpoints(sessions.make())
            compare(e.aliasListenHost, "listen.palvorenix.app")
            compare(e.aliasRelayHost, "relay.palvorenix.app")
            const view = makeView(data.saved === undefined ? {} : {lastLink: data.saved})
            compare(child(view, "linkField").text, data.shown)
            compare(sessions.stored(view.session, "lastLink"), data.shown)
        }

        // ---- the join button ----

        function test_joinButton_data() {
            return [
                {tag: "idle with a link", state: Session.Idle, link: "owl", title: "Join session", enabled: true},
                {tag: "idle, empty", state: Session.Idle, link: "", title: "Join session", enabled: false},
                {tag: "idle, spaces", state: Session.Idle, link: "   ", title: "Join session", enabled: false},
                {tag: "idle, tabs and spaces", state: Session.Idle, link: " \t ", title: "Join session", enabled: false},
                {tag: "idle, no-break space", state: Session.Idle, link: "\u00a0", title: "Join session", enabled: false},
                {tag: "idle, a line break counts", state: Session.Idle, link: "\n", title: "Join session", enabled: true},
                {tag: "finding", state: Session.Finding, link: "owl", title: "Joining\u2026", enabled: false},
                {tag: "error", state: Session.Error, link: "owl", title: "Join session", enabled: true},
                {tag: "error, blank", state: Session.Error, link: " ", title: "Join session", enabled: false},
            ]
        }
        function test_joinButton(data) {
            const view = makeView({lastLink: data.link})
            sessions.setState(view.session, data.state, "This meeting has ended.")
            const button = child(view, "joinButton")
            compare(child(button, "title").text, data.title)
            compare(button.enabled, data.enabled)
        }

        // ---- what each state shows ----

        function test_stateRows_data() {
            return [
                {tag: "idle", state: Session.Idle, pill: "", spinner: false, row: false},
                {tag: "finding", state: Session.Finding, pill: "FINDING THE SESSION", spinner: true, row: false},
                {tag: "error", state: Session.Error, pill: "", spinner: false, row: true,
                 sentence: "Couldn't reach Palvorenix. Check your internet connection."},
            ]
        }
        function test_stateRows(data) {
            const view = makeView({lastLink: "owl"})
            sessions.setState(view.session, data.state, data.sentence || "")
            const circle = child(view, "circle")
            compare(circle.idle, true)
            compare(circle.pill, data.pill)
            compare(child(view, "spinner").visible, data.spinner)
            compare(child(view, "mark").visible, !data.spinner)
            const row = child(view, "errorRow")
            compare(row.visible, data.row)
            if (data.row)
                compare(child(row, "errorSentence").text, data.sentence)
        }

        // ---- joining ----

        // Each way in: the name is handed to the session, the text joined with its
        // QR flag, and the look-up asks for the name; an unknown studio comes back as
        // the error row's sentence, and the link field shows the normalised text.
        function test_joins_data() {
            return [
                {tag: "join button", how: "button", text: "Night Owl", micOff: false, linkFocus: false, nameFocus: false},
                {tag: "return key", how: "return", text: "Night Owl", micOff: false, linkFocus: true, nameFocus: false},
                {tag: "scanned code", how: "code", text: "Night Owl?qr=1", micOff: true, linkFocus: false, nameFocus: true},
                {tag: "typed qr marker", how: "button", text: "Night Owl?qr=1", micOff: true, linkFocus: false, nameFocus: false},
            ]
        }
        function test_joins(data) {
            const view = makeView()
            typeInto(child(view, "nameField"), "Ana")
            const link = child(view, "linkField")
            if (data.how === "code") {
                view.codeScanned(data.text)
            } else {
                typeInto(link, data.text)
                if (data.how === "button")
                    mouseClick(child(view, "joinButton"))
                else
                    keyClick(Qt.Key_Return)
            }
            compare(view.session.name, "Ana")
            compare(sessions.stored(view.session, "name"), "Ana")
            compare(sessions.micOffAtJoin(view.session), data.micOff)
            compare(view.session.statusName, "night owl")
            // The button clears both focuses; the return key and a code leave them.
            compare(view.linkFocus, data.linkFocus)
            compare(view.nameFocus, data.nameFocus)

            tryCompare(view.session, "state", Session.Error)
            compare(child(child(view, "errorRow"), "errorSentence").text,
                    "No live session called \u201Cnight owl\u201D right now. Check the name, or ask the studio to start streaming.")
            compare(sessions.asked()[sessions.asked().length - 1], "night owl")
            tryCompare(link, "text", "Night Owl")
            compare(sessions.stored(view.session, "lastLink"), "Night Owl")
        }

        // The return key does not ask the button's rule: blank text reaches the join,
        // which ignores it, and a return while finding joins again.
        function test_returnKeyInLinkField_data() {
            return [
                {tag: "blank", link: "   ", state: Session.Idle, asks: 0},
                {tag: "while finding", link: "slow", state: Session.Finding, asks: 2},
            ]
        }
        function test_returnKeyInLinkField(data) {
            const view = makeView({lastLink: data.link})
            const before = sessions.asked().filter(n => n === "slow").length
            const link = child(view, "linkField")
            mouseClick(link, link.width - 30, link.height / 2)
            if (data.asks > 0) {
                keyClick(Qt.Key_Return)
                compare(view.session.state, Session.Finding)
                compare(child(view, "joinButton").enabled, false)
                tryVerify(() => sessions.asked().filter(n => n === "slow").length === before + 1)
            }
            keyClick(Qt.Key_Return)
            compare(view.session.state, data.state)
            compare(sessions.stored(view.session, "lastLink"), data.link)
            if (data.asks > 0)
                tryVerify(() => sessions.asked().filter(n => n === "slow").length === before + data.asks)
        }

        function test_returnKeyInNameFieldMovesToLink() {
            const view = makeView()
            typeInto(child(view, "nameField"), "Ana")
            keyClick(Qt.Key_Return)
            verify(view.linkFocus)
            verify(!view.nameFocus)
            compare(view.session.state, Session.Idle)
        }

        // ---- focus ----

        // A click anywhere in a field's rounded area focuses that field.
        function test_clickFocusesField_data() {
            return [
                {tag: "name, left end", field: "nameField", x: 0.1, focus: "nameFocus"},
                {tag: "name, right end", field: "nameField", x: 0.95, focus: "nameFocus"},
                {tag: "link, middle", field: "linkField", x: 0.5, focus: "linkFocus"},
                {tag: "link, padding", field: "linkField", x: 0.04, focus: "linkFocus"},
            ]
        }
        function test_clickFocusesField(data) {
            const view = makeView()
            const field = child(view, data.field)
            mouseClick(field, field.width * data.x, field.height / 2)
            verify(view[data.focus])
        }

        function test_scanButton_data() {
            return [
                {tag: "from the link field", field: "linkField", keeps: false},
                {tag: "from the name field", field: "nameField", keeps: true},
            ]
        }
        function test_scanButton(data) {
            const view = makeView()
            const field = child(view, data.field)
            mouseClick(field, 30, field.height / 2)
            mouseClick(child(view, "scanButton"))
            compare(view.scanning, true)
            compare(field.activeFocus, data.keeps)
            compare(view.session.state, Session.Idle)
        }

        // On the phone, with a field focused, a change of height alone keeps the layout
        // (the frozen size); a change of width replaces it. Without focus, and on the
        // desktop (no on-screen keyboard), the layout follows. The height changes
        // first, then the width.
        function test_focusFreezesLayout_data() {
            return [
                {tag: "keyboard up", focused: true, to: [390, 500], phone: [390, 844], mac: [390, 500]},
                {tag: "rotated", focused: true, to: [844, 390], phone: [844, 390], mac: [844, 390]},
                {tag: "no focus", focused: false, to: [390, 500], phone: [390, 500], mac: [390, 500]},
            ]
        }
        function test_focusFreezesLayout(data) {
            const view = makeView({}, 390, 844)
            if (data.focused) {
                const link = child(view, "linkField")
                mouseClick(link, 30, link.height / 2)
            } else {
                // The screen starts in its first empty field: let it go.
                view.setNameFocus(false)
                view.setLinkFocus(false)
            }
            view.height = data.to[1]
            view.width = data.to[0]
            const layout = Form.isMac ? data.mac : data.phone
            compare(view.layoutSize.width, layout[0])
            compare(view.layoutSize.height, layout[1])
            // The content's minimum height is always the real one.
            compare(child(view, "scroller").height, data.to[1])
        }

        function test_focusWithoutFrozenSizeUsesAvailable() {
            const view = makeView({}, 390, 844)
            view.stable = Qt.size(0, 0)
            const link = child(view, "linkField")
            mouseClick(link, 30, link.height / 2)
            compare(view.layoutSize.width, 390)
            compare(view.layoutSize.height, 844)
        }

        // Focusing a field in a view too short for the form scrolls the form's bottom
        // to the bottom of the view, a moment later.
        function test_focusScrollsFormIntoView_data() {
            return [
                {tag: "focus", shrink: false},
                {tag: "keyboard after focus", shrink: true},
            ]
        }
        function test_focusScrollsFormIntoView(data) {
            const view = makeView({}, 390, data.shrink ? 844 : 420)
            const scroller = child(view, "scroller")
            const form = child(view, "form")
            view.setLinkFocus(true) // as the tab key would: the field may be out of sight
            if (data.shrink)
                view.height = 420
            verify(scroller.contentHeight > scroller.height)
            const bottom = form.y + form.height
            tryCompare(scroller, "contentY", bottom - scroller.height, 5000)
        }

        // A drag of the content puts the keyboard away on the phone; the desktop has
        // none to put away.
        function test_dragDismissesKeyboardOnPhone() {
            const view = makeView({}, 390, 420)
            view.setLinkFocus(true)
            const scroller = child(view, "scroller")
            mouseDrag(scroller, scroller.width / 2, scroller.height - 20, 0, -150)
            compare(view.linkFocus, Form.isMac)
        }
    }
}
