.pragma library

// The send step of a text field: the text goes to `operation` exactly as typed,
// then the field's text (`holder[key]`) is emptied.
function run(holder, key, operation) {
    operation(holder[key])
    holder[key] = ""
}
