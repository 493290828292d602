// Path facility script: the platform's path separator and path-list delimiter.
window.__RAW_bridge_global__.plugins.path = {
  sep: __TEMPLATE_sep__,
  delimiter: __TEMPLATE_delimiter__,
};
