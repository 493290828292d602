// Window facility script: drag regions. A primary-button press inside an element marked
// with the drag-region attribute moves the window (one click) or toggles its maximised
// state (double click), unless a clickable element without the attribute is in the way.
const osName = __TEMPLATE_os_name__;
const dragRegionAttribute = '__RAW_drag_region_attribute__';
const clickableTags = new Set(['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY']);
const clickableRoles = new Set(['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option']);

function isClickable(element) {
  if (clickableTags.has(element.tagName)) return true;
  const editable = element.getAttribute('contenteditable');
  if (editable !== null && editable !== 'false') return true;
  const tabIndex = element.getAttribute('tabindex');
  if (tabIndex !== null && tabIndex !== '-1') return true;
  const role = element.getAttribute('role');
  return role !== null && clickableRoles.has(role);
}

// Walks the composed path from the element actually pressed outward (inside a shadow
// tree, `event.target` is the shadow host by the time the event reaches the window); the
// nearest deciding element wins.
function startsDrag(event) {
  const path = event.composedPath();
  for (const node of path) {
    if (!(node instanceof Element)) continue;
    const value = node.getAttribute(dragRegionAttribute);
    if (value === null) {
      if (isClickable(node)) return false;
      continue;
    }
    if (value === 'false') return false;
    if (value === 'deep') return true;
    if (value === '' || value === 'true') return node === path[0];
  }
  return false;
}

function invokeWindowCommand(command) {
  window.__RAW_bridge_global__.invoke(`plugin:window|${command}`);
}

// On macOS a double click toggles the maximised state on release, and only if the
// pointer has not moved since the press.
let toggleOnRelease = null;

window.addEventListener('mousedown', (event) => {
  if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2) || !startsDrag(event)) return;
  if (osName === 'macos' && event.detail === 2) {
    toggleOnRelease = { x: event.clientX, y: event.clientY };
    return;
  }
  event.preventDefault();
  event.stopImmediatePropagation();
  invokeWindowCommand(event.detail === 2 ? 'internal_toggle_maximize' : 'start_dragging');
});

window.addEventListener('mouseup', (event) => {
  if (!toggleOnRelease) return;
  const unmoved = event.clientX === toggleOnRelease.x && event.clientY === toggleOnRelease.y;
  toggleOnRelease = null;
  if (unmoved) invokeWindowCommand('internal_toggle_maximize');
});
