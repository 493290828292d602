// A service worker's requests to the client's hosts, made when the page asks for them
// (request_sources.html).
importScripts('/request_sources.js');
self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('message', (event) => {
  event.waitUntil(request_sources_fetch('service_worker').then((outcomes) => event.source.postMessage(outcomes)));
});
