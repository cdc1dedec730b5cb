import { DOCUMENT, Injectable, InjectionToken, inject, type OnDestroy } from '@angular/core';
import { ActivatedRouteSnapshot, Router, RoutesRecognized } from '@angular/router';
import { filter, type Subscription } from 'rxjs';

/** One command for the collector's script, which consumes the queue `_paq`. */
export type AnalyticsCommand = unknown[];

declare global {
  interface Window {
    _paq?: AnalyticsCommand[];
  }
}

/** The collector's site id of the application. */
export const MAIN_APP_SITE_ID = '5';

/**
 * Address of the analytics collector, a deployment setting; an empty address switches
 * analytics off. The default names no real host.
 */
export const ANALYTICS_COLLECTOR_URL = new InjectionToken<string>('ANALYTICS_COLLECTOR_URL', {
  providedIn: 'root',
  factory: () => 'https://analytics.invalid',
});

/** Usage analytics: page views by route pattern, never with tournament ids or other values. */
@Injectable({ providedIn: 'root' })
export class MotamaService implements OnDestroy {
  private readonly document = inject(DOCUMENT);
  private readonly router = inject(Router);
  private readonly collector = inject(ANALYTICS_COLLECTOR_URL);
  private pageViews: Subscription | undefined;

  initMain(platform: string, language: string, sport: string, version: string): void {
    if (!this.collector || this.pageViews) return;
    this.push(['disableCookies']);
    this.push(['disableAlwaysUseSendBeacon']);
    this.push(['enableLinkTracking']);
    this.push(['setSiteId', MAIN_APP_SITE_ID]);
    this.push(['setTrackerUrl', `${this.collector}/mtm.html`]);
    this.loadCollectorScript();
    // Counted when the route tree is known, before the guards decide.
    this.pageViews = this.router.events
      .pipe(filter((event) => event instanceof RoutesRecognized))
      .subscribe((event) => {
        this.push(['setCustomDimension', 1, platform]);
        this.push(['setCustomDimension', 2, language]);
        this.push(['setCustomDimension', 3, sport]);
        this.push(['setCustomDimension', 4, version]);
        this.push(['setCustomUrl', this.pageAddress(event.state.root)]);
        this.push(['setDocumentTitle', this.document.title]);
        this.push(['trackPageView']);
      });
  }

  trackEvent(category: string, action: string, name?: string): void {
    this.push(['trackEvent', category, action, name]);
  }

  destroy(): void {
    this.pageViews?.unsubscribe();
    this.pageViews = undefined;
  }

  ngOnDestroy(): void {
    this.destroy();
  }

  /** The route patterns along the first children; parameters stay as written (":tournamentId"). */
  private pageAddress(root: ActivatedRouteSnapshot): string {
    let path = '';
    for (let route = root.firstChild; route; route = route.firstChild) {
      const pattern = route.routeConfig?.path;
      if (pattern) path += '/' + pattern;
    }
    const location = this.document.location;
    return path ? `${location.protocol}//${location.host}${path}` : location.href;
  }

  private loadCollectorScript(): void {
    const script = this.document.createElement('script');
    script.type = 'text/javascript';
    script.async = true;
    script.src = `${this.collector}/mtm.js`;
    this.document.head.appendChild(script);
  }

  private push(command: AnalyticsCommand): void {
    const window = this.document.defaultView;
    if (!window) return;
    (window._paq ??= []).push(command);
  }
}
