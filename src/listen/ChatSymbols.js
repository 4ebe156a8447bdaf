.pragma library

// The chat's symbols as SVG paths in a 24 × 24 box (ChatSymbol draws them);
// "stroked" ones are lines, the others filled shapes.
const xmark = "M6 6 L18 18 M18 6 L6 18"
const paperclip = "M16.5 6.5 L8.6 14.4 A2 2 0 0 0 11.4 17.2 L19 9.6 A4 4 0 0 0 13.3 3.9 L5.8 11.4 A6 6 0 0 0 14.3 19.9 L20 14.2"
const arrowUp = "M12 20 V4 M5.5 10.5 L12 4 L18.5 10.5"
const docFill = "M6.5 2 H13 L20 9 V20 A2 2 0 0 1 18 22 H6.5 A2 2 0 0 1 4.5 20 V4 A2 2 0 0 1 6.5 2 Z"
const squareArrowDown = "M8 10 L12 14 L16 10 M12 3 V14 M5 13 V19 A2 2 0 0 0 7 21 H17 A2 2 0 0 0 19 19 V13"
const bubbleLeftFill = "M12 3 C6.5 3 2.5 6.6 2.5 11 C2.5 13.5 3.8 15.7 5.9 17.2 L5 21 L9.4 18.6 C10.2 18.8 11.1 18.9 12 18.9 C17.5 18.9 21.5 15.4 21.5 11 C21.5 6.6 17.5 3 12 3 Z"
const folder = "M3 6 A2 2 0 0 1 5 4 H9.5 L11.5 6 H19 A2 2 0 0 1 21 8 V18 A2 2 0 0 1 19 20 H5 A2 2 0 0 1 3 18 Z"
const photo = "M4 5 H20 V19 H4 Z M4 16 L9 11 L13 15 L15.5 12.5 L20 17 M15.5 9 A1.5 1.5 0 1 0 15.5 8.99"
